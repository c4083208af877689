// Replacing INDEX.MME by a newly written INDEX.NEW behind a rotating series
// of ten backups per program (INDEXOLD.RX0-9 for RBRX, INDEXOLD.DL0-9 for
// ORDL), so that no moment is without a complete index.
#ifndef MMDB_INDEX_BACKUP_H_
#define MMDB_INDEX_BACKUP_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "mmdb/index_file_steps.h"
#include "platform/dos_file.h"

namespace mmdb {

// What the backup steps tell the screen as they go, so that each program
// shows them in its own rows; any of them may be left empty.
struct BackupNotices {
  // After each rename of the rotation, into slot `slot`.
  std::function<void(int slot)> renamed_into;
  // The name the backup will have, chosen once the series has made room;
  // `oldest_slot` is the slot of the oldest backup after the rotation, or
  // 0 when there is none.
  std::function<void(const std::string& chosen_name, int oldest_slot)>
      name_chosen;
  // The new index is made and holds record 1.
  std::function<void(const std::string& chosen_name)> new_index_begun;
  // All ten slots hold backups and nothing may go: the caller ends the run
  // here (PrepareIndexBackup returns an empty name if it does not).
  std::function<void()> limit_reached;
};

// Scans and rotates the series `backup_code` ("RX", "DL"), creates the
// placeholder and returns the chosen name ("INDEXOLD." + code + "0"). When
// all ten slots are taken it tells `notices` the limit is reached. With
// `backups_kept` N (1 to 10, --keep-backups) the oldest backups beyond the
// newest N-1 go first, so there is always room and at most N remain; 0
// keeps the limit.
std::string PrepareIndexBackup(const std::string& directory,
                               std::string_view backup_code, int backups_kept,
                               const BackupNotices& notices,
                               const IndexFileSteps& file_steps);

// The new index `fresh` (INDEX.NEW of a folder as IndexFolderOf gives it,
// or a dry run's scratch file) made afresh and exclusively, a leftover of
// an interrupted run removed first, room for `room` bytes reserved and the
// file removed again if the program is interrupted. False (after the error
// trap) when it could not be made.
bool OpenNewIndex(const std::string& fresh, int64_t room,
                  platform::DosFile& new_index);

// Opens directory + INDEX.MME for reading and INDEX.NEW (made afresh) for
// writing and copies record 1.
void BeginNewIndex(const std::string& directory, const std::string& chosen_name,
                   platform::DosFile& old_index, platform::DosFile& new_index,
                   const BackupNotices& notices,
                   const IndexFileSteps& file_steps);

// With both files closed by the caller: makes INDEX.NEW the live index and
// keeps the old one under the chosen name (see ReplaceIndexWith). A failure
// ends in the error report with the old index live. Returns the name the
// old index is kept under, "" when none was kept (a dry run, or no old
// index left to keep).
std::string CommitIndexReplacement(const std::string& directory,
                                   const std::string& chosen_name,
                                   const IndexFileSteps& file_steps);

}  // namespace mmdb

#endif  // MMDB_INDEX_BACKUP_H_
