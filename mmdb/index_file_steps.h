// The steps of the backup and the swap that change a database folder, as a
// table the run hands them: a real run's carry them out; a dry run's leave
// the folder as it is, write the new index to a scratch file and let that
// stand in for the live index once it would have gone live. So nothing in
// the backup or swap code asks which kind of run this is.
#ifndef MMDB_INDEX_FILE_STEPS_H_
#define MMDB_INDEX_FILE_STEPS_H_

#include <string>
#include <string_view>

namespace mmdb {

struct IndexFileSteps {
  // Each returns 0 or the DOS code of its failure, as atomic_replace.h's.
  int (*remove_file)(std::string_view dos_path);
  int (*rename_no_replace)(std::string_view from, std::string_view to);
  int (*create_empty_file)(std::string_view dos_path);
  // Where the new index of `folder` is written: its INDEX.NEW, or a
  // scratch file. False, after the error trap, when there is none.
  bool (*new_index_path)(const std::string& folder, std::string* path);
  // Makes the new index of `folder` (read by the run as `directory`)
  // live, the old one kept as `backup_name`; returns the name the old one
  // is kept under, "" when none was kept.
  std::string (*put_in_place)(const std::string& directory,
                              const std::string& folder,
                              const std::string& backup_name);
  // The old index becomes a backup, which nothing reads soon.
  bool old_index_retires;
};

const IndexFileSteps& RealIndexSteps();
const IndexFileSteps& DryIndexSteps();

// The index a run reads of the database in `directory` now: its
// INDEX.MME, or what stands in for it after a dry run's swap.
std::string LiveIndexPath(const std::string& directory);

}  // namespace mmdb

#endif  // MMDB_INDEX_FILE_STEPS_H_
