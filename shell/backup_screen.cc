/*
 * Turns the notices of the index backup steps into lines on a program's run screen.
 * BackupScreenNotices builds the callbacks from a BackupScreen, and the wrappers after it hand
 * them to the mmdb steps along with the run's index steps. The name chosen for the backup ties the
 * later steps to the first. Reaching the backup limit leaves by exception, not by a return value.
 */
#include "shell/backup_screen.h"

#include "mmdb/backup_series.h"
#include "platform/beep.h"
#include "platform/dry_run.h"
#include "platform/screen.h"
#include "shell/backups_kept.h"
#include "shell/furniture.h"
#include "shell/program_end.h"

namespace shell {
namespace {

constexpr size_t kLineWidth = 79;

// The oldest-backup line is printed whole, however long the directory;
// blanks after a short one wipe what the database before left there.
void PrintWholeRow(int row, std::string_view text) {
  // Only a short text is padded; one of 79 characters or more goes out uncut.
  std::string line(text);
  if (line.size() < kLineWidth) line.resize(kLineWidth, ' ');
  PrintAt(row, 1, line, ColorPair::kNormal);
}

void PrintRow(int row, std::string_view text) {
  PrintAt(row, 1, Fit(text, kLineWidth), ColorPair::kNormal);
}

void PrintSavedAsLine(const std::string& directory, const BackupScreen& screen,
                      const std::string& chosen_name) {
  const std::string line =
      std::string(screen.saved_as_lead) + directory + chosen_name + " ...";
  const bool whole_row =
      screen.saved_as_moment == BackupScreen::SavedAsMoment::kNameChosen;
  // A whole row ends at column 79 wherever it starts: from column 5 it is 79 + 1 - 5 = 75
  // characters. Otherwise the line goes out unpadded and what stands to its right is left alone.
  PrintAt(screen.saved_as_row, screen.saved_as_column,
          whole_row ? Fit(line, kLineWidth + 1 - screen.saved_as_column) : line,
          ColorPair::kNormal);
}

// Called from within the backup steps and leaves them by throwing ProgramEnd, so the step that
// gave the notice does not resume.
[[noreturn]] void BackupLimitReached() {
  PrintRow(4, "");
  PrintRow(5, "");
  platform::Locate(12, 1);
  MarkClosingText();
  MarkRunFailed();
  platform::Beep();
  platform::PrintLine(
      "Sorry, Unable to continue ... A Maximum of 9 backups has been "
      "reached!");
  platform::PrintLine("");
  platform::PrintLine(
      "Please delete or rename all INDEXOLD.* files at your discretion");
  platform::Locate(20, 1);
  throw ProgramEnd{};
}

}  // namespace

mmdb::BackupNotices BackupScreenNotices(const BackupScreen& screen,
                                        const std::string& directory) {
  using Moment = BackupScreen::SavedAsMoment;
  mmdb::BackupNotices notices;
  if (screen.row_blanked_per_rename > 0) {
    // `screen` is held by reference and must outlive the notices; `directory` is copied into the
    // lambdas that use it.
    notices.renamed_into = [&screen](int) {
      PrintRow(screen.row_blanked_per_rename, "");
    };
  }
  notices.name_chosen = [&screen, directory](const std::string& chosen_name,
                                             int oldest_slot) {
    // With no oldest slot the empty text is still printed, as 79 blanks, so a line from the
    // database before does not linger.
    PrintWholeRow(screen.oldest_backup_row,
                  oldest_slot > 0 ? "Your Oldest backup is: " + directory +
                                        mmdb::BackupSlotName(screen.backup_code,
                                                             oldest_slot)
                                  : "");
    if (screen.saved_as_moment == Moment::kNameChosen) {
      PrintSavedAsLine(directory, screen, chosen_name);
    }
  };
  // Set for this moment only, so the saved-as line comes from one of the two notices, not from
  // both.
  if (screen.saved_as_moment == Moment::kNewIndexBegun) {
    notices.new_index_begun = [&screen,
                               directory](const std::string& chosen_name) {
      PrintSavedAsLine(directory, screen, chosen_name);
    };
  }
  notices.limit_reached = BackupLimitReached;
  return notices;
}

// The wrappers below all take their steps from here, so a dry run stays dry from the first step to
// the last.
const mmdb::IndexFileSteps& RunIndexSteps() {
  return platform::DryRun() ? mmdb::DryIndexSteps() : mmdb::RealIndexSteps();
}

std::string PrepareIndexBackup(const std::string& directory,
                               const BackupScreen& screen) {
  return mmdb::PrepareIndexBackup(directory, screen.backup_code, BackupsKept(),
                                  BackupScreenNotices(screen, directory),
                                  RunIndexSteps());
}

void BeginNewIndex(const std::string& directory, const BackupScreen& screen,
                   const std::string& chosen_name, platform::DosFile& old_index,
                   platform::DosFile& new_index) {
  mmdb::BeginNewIndex(directory, chosen_name, old_index, new_index,
                      BackupScreenNotices(screen, directory), RunIndexSteps());
}

std::string CommitIndexReplacement(const std::string& directory,
                                   const std::string& chosen_name) {
  return mmdb::CommitIndexReplacement(directory, chosen_name, RunIndexSteps());
}

}  // namespace shell
