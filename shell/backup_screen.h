// The backup steps of a run on its screen: each program that replaces
// indexes names its series and the rows its run screen shows them in, and
// the shell turns the steps' notices into those lines, so the steps draw
// every program's screen without knowing which it is.
#ifndef SHELL_BACKUP_SCREEN_H_
#define SHELL_BACKUP_SCREEN_H_

#include <string>
#include <string_view>

#include "mmdb/index_backup.h"

namespace shell {

struct BackupScreen {
  // When the saved-as line shows: as soon as the name is chosen, cut or
  // filled to the end of the row (column 79); or once the new index holds
  // record 1, only as long as it is.
  enum class SavedAsMoment { kNameChosen, kNewIndexBegun };

  // The two capital letters after "INDEXOLD." of the program's series.
  std::string_view backup_code;
  // The row of "Your Oldest backup is: ...", printed from column 1.
  int oldest_backup_row;
  // A row blanked (from column 1, 79 columns) after each rename of the
  // rotation, or 0 for none.
  int row_blanked_per_rename = 0;
  // The saved-as line: lead + directory + chosen name + " ...".
  std::string_view saved_as_lead;
  int saved_as_row;
  int saved_as_column = 1;
  SavedAsMoment saved_as_moment = SavedAsMoment::kNameChosen;
};

// The notices that show the backup steps of the database in `directory`
// on `screen`. All ten slots taken shows the limit message and ends the
// program.
mmdb::BackupNotices BackupScreenNotices(const BackupScreen& screen,
                                        const std::string& directory);

// The index steps of this run: a dry run's change no database.
const mmdb::IndexFileSteps& RunIndexSteps();

// The backup steps of a run as `screen` shows them, with the run's
// --keep-backups and index steps: see mmdb/index_backup.h.
std::string PrepareIndexBackup(const std::string& directory,
                               const BackupScreen& screen);
void BeginNewIndex(const std::string& directory, const BackupScreen& screen,
                   const std::string& chosen_name, platform::DosFile& old_index,
                   platform::DosFile& new_index);
std::string CommitIndexReplacement(const std::string& directory,
                                   const std::string& chosen_name);

}  // namespace shell

#endif  // SHELL_BACKUP_SCREEN_H_
