#include "mmdb/index_swap.h"

#include "platform/atomic_replace.h"
#include "platform/failure.h"

namespace mmdb {
namespace {

// Reports `code` after taking the backup name made by this swap away
// again: a backup that is a second name of the live index would change
// with it, and the next run expects the slot free. A failure of that undo
// is not what went wrong first, so it is not what is reported.
bool FailAfterBackup(int code, const std::string& backup) {
  const platform::FailureContext failed = platform::TakeRefusal(code);
  platform::RemoveFile(backup);
  platform::ReportFailure(code, failed.subject, failed.reason);
  return false;
}

bool Fail(int code) {
  platform::ReportRefusal(code);
  return false;
}

// Without hard links the old index is copied: under a name of its own
// first, so that the backup name never holds half a copy.
int CopyToBackup(const std::string& live, const std::string& backup) {
  const std::string copy = CopyNameFor(backup);
  if (int code = platform::CopyFileSynced(live, copy)) return code;
  if (int code = platform::RenameNoReplace(copy, backup)) {
    platform::RemoveFile(copy);
    return code;
  }
  return 0;
}

}  // namespace

std::string CopyNameFor(const std::string& backup_name) {
  return backup_name.substr(0, backup_name.size() - 1) + "_";
}

// The order is what keeps a complete index on the disk at every instant:
// the new file is whole on the disk before any name points to it; the old
// one has its backup name, itself on the disk, before the one atomic rename
// puts the new file in its place.
bool ReplaceIndexWith(const std::string& folder, const std::string& fresh_name,
                      const std::string& backup_name, SwapOutcome* outcome) {
  SwapOutcome ignored;
  if (outcome == nullptr) outcome = &ignored;
  *outcome = SwapOutcome{};
  const std::string live = folder + "INDEX.MME";
  const std::string fresh = folder + fresh_name;
  const std::string backup = folder + backup_name;

  if (int code = platform::KeepModeOf(live, fresh)) return Fail(code);
  if (int code = platform::SyncFile(fresh)) return Fail(code);
  // Only an empty file is the placeholder; anything else under that name
  // is kept, and the link below then fails on it.
  int64_t size = 0;
  if (int code = platform::LookUpFile(backup, &size)) return Fail(code);
  if (size == 0) {
    if (int code = platform::RemoveFile(backup)) return Fail(code);
  }

  int code = 0;
  switch (platform::HardLink(live, backup, &code)) {
    case platform::LinkOutcome::kLinked:
      break;
    case platform::LinkOutcome::kNoLinks:
      if ((code = CopyToBackup(live, backup)) != 0) return Fail(code);
      break;
    case platform::LinkOutcome::kFailed:
      if (platform::FileSize(live) >= 0) return Fail(code);
      // There is no live index at all (it went since the run read it):
      // the new one takes the free name.
      if ((code = platform::RenameNoReplace(fresh, live)) != 0) {
        return Fail(code);
      }
      outcome->new_index_live = true;
      if ((code = platform::SyncDirectoryOf(live)) != 0) return Fail(code);
      return true;
  }
  if ((code = platform::SyncDirectoryOf(backup)) != 0) {
    return FailAfterBackup(code, backup);
  }
  if ((code = platform::RenameOver(fresh, live)) != 0) {
    return FailAfterBackup(code, backup);
  }
  outcome->new_index_live = true;
  outcome->kept_backup = true;
  // The new index is live and the old one safe under its backup name; the
  // report says only that this last step is not yet sure to be on the disk.
  if ((code = platform::SyncDirectoryOf(live)) != 0) return Fail(code);
  return true;
}

}  // namespace mmdb
