// The swap that makes a newly written index live: the old INDEX.MME keeps
// a backup name, the new file takes its place, and at every instant, killed
// or not, with hard links or without (vfat, exFAT), the folder holds a
// complete INDEX.MME.
#ifndef MMDB_INDEX_SWAP_H_
#define MMDB_INDEX_SWAP_H_

#include <string>

namespace mmdb {

// Puts `fresh_name` of `folder` (a DOS directory text) in the place of its
// INDEX.MME, keeping the old index under `backup_name`, which must be free
// or hold only an empty placeholder. The new file gets the old one's mode
// and group. A failure goes to the error trap with its code, after the
// steps already made are undone: the old index stays live, `fresh_name`
// stays beside it and `backup_name` is free; only a failure of the last
// sync comes after the new index is live. True when the new index is live
// and on the disk. `outcome` (may be null) says as soon as the new index is
// live, which a caller that reports the outcome after a failure needs, and
// whether there was an old index to keep under `backup_name`.
struct SwapOutcome {
  bool new_index_live = false;
  bool kept_backup = false;
};
bool ReplaceIndexWith(const std::string& folder, const std::string& fresh_name,
                      const std::string& backup_name,
                      SwapOutcome* outcome = nullptr);

// The name a backup is copied under before it takes its own name, on file
// systems without hard links; a file of that name is the leftover of an
// interrupted copy.
std::string CopyNameFor(const std::string& backup_name);

}  // namespace mmdb

#endif  // MMDB_INDEX_SWAP_H_
