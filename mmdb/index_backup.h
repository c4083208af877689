// Replacing INDEX.MME by a newly written INDEX.NEW behind a rotating series
// of ten backups per program (INDEXOLD.RX0-9 for RBRX, INDEXOLD.DL0-9 for
// ORDL), so that no moment is without a complete index.
#ifndef MMDB_INDEX_BACKUP_H_
#define MMDB_INDEX_BACKUP_H_

#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace mmdb {

// Where a program that replaces indexes names its series and shows the
// backup steps on its run screen. Each such program has one, so the steps
// below draw every program's screen without knowing which it is.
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

// Scans and rotates the series, shows the backup lines, creates the
// placeholder and returns the chosen name ("INDEXOLD." + code + "0"). When
// all ten slots are taken it shows the limit message and ends the program.
std::string PrepareIndexBackup(const std::string& directory,
                               const BackupScreen& screen);

// Opens directory + INDEX.MME for reading and INDEX.NEW (made afresh) for
// writing, copies record 1, and shows the saved-as line when `screen` has
// it shown then.
void BeginNewIndex(const std::string& directory, const BackupScreen& screen,
                   const std::string& chosen_name, platform::DosFile& old_index,
                   platform::DosFile& new_index);

// With both files closed by the caller: makes INDEX.NEW the live index and
// keeps the old one under the chosen name (see ReplaceIndexWith). A failure
// ends in the error report with the old index live. Returns the name the
// old index is kept under, "" when none was kept (a dry run, or no old
// index left to keep).
std::string CommitIndexReplacement(const std::string& directory,
                                   const std::string& chosen_name);

}  // namespace mmdb

#endif  // MMDB_INDEX_BACKUP_H_
