#include "mmdb/index_backup.h"

#include "mmdb/backup_series.h"
#include "mmdb/index_swap.h"
#include "mmdb/recipe_index.h"
#include "platform/atomic_replace.h"
#include "platform/beep.h"
#include "platform/dry_run.h"
#include "platform/failure.h"
#include "platform/interrupt_cleanup.h"
#include "platform/screen.h"
#include "shell/furniture.h"
#include "shell/program_end.h"

namespace mmdb {
namespace {

constexpr size_t kLineWidth = 79;

// The oldest-backup line is printed whole, however long the directory;
// blanks after a short one wipe what the database before left there.
void PrintWholeRow(int row, std::string_view text) {
  std::string line(text);
  if (line.size() < kLineWidth) line.resize(kLineWidth, ' ');
  shell::PrintAt(row, 1, line, shell::ColorPair::kNormal);
}

void PrintRow(int row, std::string_view text) {
  shell::PrintAt(row, 1, shell::Fit(text, kLineWidth),
                 shell::ColorPair::kNormal);
}

void PrintSavedAsLine(const std::string& directory, const BackupScreen& screen,
                      const std::string& chosen_name) {
  const std::string line =
      std::string(screen.saved_as_lead) + directory + chosen_name + " ...";
  const bool whole_row =
      screen.saved_as_moment == BackupScreen::SavedAsMoment::kNameChosen;
  shell::PrintAt(screen.saved_as_row, screen.saved_as_column,
                 whole_row
                     ? shell::Fit(line, kLineWidth + 1 - screen.saved_as_column)
                     : line,
                 shell::ColorPair::kNormal);
}

[[noreturn]] void BackupLimitReached() {
  PrintRow(4, "");
  PrintRow(5, "");
  platform::Locate(12, 1);
  shell::MarkClosingText();
  shell::MarkRunFailed();
  platform::Beep();
  platform::PrintLine(
      "Sorry, Unable to continue ... A Maximum of 9 backups has been "
      "reached!");
  platform::PrintLine("");
  platform::PrintLine(
      "Please delete or rename all INDEXOLD.* files at your discretion");
  platform::Locate(20, 1);
  throw shell::ProgramEnd{};
}

}  // namespace

std::string PrepareIndexBackup(const std::string& directory,
                               const BackupScreen& screen, int backups_kept) {
  const std::string_view backup_code = screen.backup_code;
  const BackupSeries series = ScanBackupSeries(
      IndexFolderOf(directory), backup_code, /*all_slots=*/backups_kept > 0);
  const RoomPlan plan = PlanRoom(series, backups_kept, /*spare_slot=*/-1);
  if (plan.rotation_end == kBackupSlots) BackupLimitReached();
  RoomSteps steps;
  if (screen.row_blanked_per_rename > 0) {
    steps.renamed_into = [&screen](int) {
      PrintRow(screen.row_blanked_per_rename, "");
    };
  }
  MakeRoom(series, plan, steps);

  const std::string chosen_name = BackupSlotName(backup_code, 0);
  const int free_slot = plan.rotation_end;
  PrintWholeRow(screen.oldest_backup_row,
                free_slot > 0 ? "Your Oldest backup is: " + directory +
                                    BackupSlotName(backup_code, free_slot)
                              : "");
  if (screen.saved_as_moment == BackupScreen::SavedAsMoment::kNameChosen) {
    PrintSavedAsLine(directory, screen, chosen_name);
  }
  if (platform::DryRun()) return chosen_name;
  if (int code = platform::CreateEmptyFile(series.folder + chosen_name)) {
    platform::ReportRefusal(code);
  }
  return chosen_name;
}

bool OpenNewIndex(const std::string& folder, int64_t room,
                  platform::DosFile& new_index) {
  // A dry run writes the new index outside the database.
  if (platform::DryRun() && !platform::DivertToScratch(folder + "INDEX.NEW")) {
    platform::ReportFailure(platform::kErrPathFileAccess);
    return false;
  }
  // The database is locked for this run, so an INDEX.NEW here is a
  // leftover of an interrupted one; the new one is made afresh and
  // exclusively, never opened as a file some other writer still holds,
  // nor written through a link planted under its name.
  const std::string fresh = folder + "INDEX.NEW";
  if (platform::FileExists(fresh)) {
    const int code = platform::RemoveFile(fresh);
    if (code != 0) platform::ReportRefusal(code);
  }
  // Half an index is of no use to anyone: an interrupted run takes it
  // along, from the moment the name is made.
  platform::RemoveOnInterrupt(fresh);
  if (!new_index.Open(fresh, platform::OpenMode::kCreateNew)) return false;
  // The new index is synced before it goes live; writing it out as it
  // grows keeps that sync short.
  new_index.WriteBehind();
  new_index.ReserveRoom(room);
  return true;
}

void BeginNewIndex(const std::string& directory, const BackupScreen& screen,
                   const std::string& chosen_name, platform::DosFile& old_index,
                   platform::DosFile& new_index) {
  // The old index is only ever read, so it is opened for reading alone:
  // that neither needs write permission nor creates a missing file.
  const std::string folder = IndexFolderOf(directory);
  if (!old_index.Open(folder + "INDEX.MME", platform::OpenMode::kReadOnly)) {
    return;
  }
  // Once copied it is the backup, which nothing reads soon; a dry run
  // leaves it the live index.
  if (!platform::DryRun()) old_index.ForgetPagesOnClose();
  const int32_t records = RecordCount(old_index);
  if (!OpenNewIndex(folder, int64_t{records} * kRecordSize, new_index)) return;
  // A file shorter than one record has no record 1 to carry over, and the
  // new index must not gain one.
  if (records >= 1) {
    RecipeIndexRecord header;
    ReadRecord(old_index, 1, &header);
    WriteRecord(new_index, 1, header);
  }
  if (screen.saved_as_moment == BackupScreen::SavedAsMoment::kNewIndexBegun) {
    PrintSavedAsLine(directory, screen, chosen_name);
  }
}

void CommitIndexReplacement(const std::string& directory,
                            const std::string& chosen_name,
                            bool* new_index_live) {
  const std::string folder = IndexFolderOf(directory);
  if (platform::DryRun()) {
    // Nothing is renamed; what the run reads of this index from now on is
    // the new one, as after a real swap, by either name of its folder.
    platform::Divert(directory + "INDEX.MME", folder + "INDEX.NEW");
    platform::Divert(folder + "INDEX.MME", folder + "INDEX.NEW");
    return;
  }
  ReplaceIndexWith(folder, "INDEX.NEW", chosen_name, new_index_live);
  platform::KeepOnInterrupt(folder + "INDEX.NEW");
}

}  // namespace mmdb
