// What --restore is asked to do and what it has done so far, passed
// between the command, which prints the outcome, and the database room,
// which moves the files and keeps this report current step by step, so
// that whatever ends the restore (success, a failure, an interruption)
// the last line says exactly which index is live.
#ifndef MMDB_RESTORE_REPORT_H_
#define MMDB_RESTORE_REPORT_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mmdb {

// What the command line adds to a restore.
struct RestoreOptions {
  bool force = false;    // --force: also bytes that do not look like an index
  int backups_kept = 0;  // --keep-backups N, or 0
};

struct RestoreRequest {
  int slot = 0;  // the backup to put back: INDEXOLD.xx<slot>
  RestoreOptions options;
};

struct RestoreReport {
  // Why nothing was done, found before anything moved.
  enum class Refusal {
    kNone,
    kNoBackup,       // no file, or the empty placeholder
    kLiveIndexName,  // a second name of the live index, not a backup
    kNotAnIndex,     // shorter than a record, or not whole records
    kNoRoom,         // all ten slots hold backups, and no --keep-backups
  };
  Refusal refusal = Refusal::kNone;

  int64_t backup_bytes = -1;  // the backup asked for; -1 unknown
  int64_t live_bytes = -1;    // the index it replaces; -1 unknown
  // The backup's name at this moment; empty once it is let go.
  std::string backup_now;
  // Something was renamed or removed.
  bool moved = false;
  // The backup's bytes are the live INDEX.MME, and the index it replaced
  // is INDEXOLD.xx0.
  bool backup_live = false;
  // The backups --keep-backups let go, oldest first.
  std::vector<std::string> let_go;

  // Called after each step that changes what is said above.
  std::function<void(const RestoreReport&)> on_change;
  void Changed() const {
    if (on_change) on_change(*this);
  }
};

}  // namespace mmdb

#endif  // MMDB_RESTORE_REPORT_H_
