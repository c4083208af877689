#include "mmdb/index_backup.h"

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

constexpr int kSlots = 10;
constexpr size_t kLineWidth = 79;

std::string SlotName(std::string_view backup_code, int slot) {
  return "INDEXOLD." + std::string(backup_code) + static_cast<char>('0' + slot);
}

// The folder whose files are worked on: the database's own, or when its
// INDEX.MME is a symbolic link, the folder of the index it leads to, so
// the link keeps leading to the live index and its backups lie beside it.
std::string IndexFolder(const std::string& directory) {
  std::string folder;
  if (int code = platform::FolderOfFile(directory, "INDEX.MME", &folder)) {
    platform::ReportRefusal(code);
  }
  return folder;
}

// Whether a slot holds a backup. An empty file is the placeholder of an
// interrupted run, and a second name of the live index is what a swap
// killed before its rename leaves: neither is a backup, and both go, so
// the slot is free. A failure to look is reported.
bool SlotTaken(const std::string& folder, const std::string& slot_path) {
  int64_t size = 0;
  if (int code = platform::LookUpFile(slot_path, &size)) {
    platform::ReportRefusal(code);
    return true;
  }
  if (size < 0) return false;
  if (size > 0) {
    bool live = false;
    if (int code = platform::SameFile(slot_path, folder + "INDEX.MME", &live)) {
      platform::ReportRefusal(code);
      return true;
    }
    if (!live) return true;
  }
  // A dry run leaves it where it is; the slot is free all the same.
  if (platform::DryRun()) return false;
  if (int code = platform::RemoveFile(slot_path)) {
    platform::ReportRefusal(code);
    return true;
  }
  return false;
}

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
                               const BackupScreen& screen) {
  const std::string_view backup_code = screen.backup_code;
  const std::string folder = IndexFolder(directory);
  int free_slot = 0;
  while (free_slot < kSlots &&
         SlotTaken(folder, folder + SlotName(backup_code, free_slot))) {
    ++free_slot;
  }
  if (free_slot == kSlots) BackupLimitReached();
  // A copy an interrupted swap did not finish is no backup.
  const std::string copy = folder + CopyNameFor(SlotName(backup_code, 0));
  int64_t copy_size = -1;
  int copy_code = platform::LookUpFile(copy, &copy_size);
  if (copy_code == 0 && copy_size >= 0 && !platform::DryRun()) {
    copy_code = platform::RemoveFile(copy);
  }
  if (copy_code != 0) platform::ReportRefusal(copy_code);

  // Highest first, so each rename goes to a name just freed. A rename that
  // fails ends the run there: the series keeps a gap, which the next scan
  // stops at, and slot 0 still holds its backup.
  for (int k = free_slot; k >= 1; --k) {
    if (platform::DryRun()) {
      // Nothing moves.
    } else if (int code = platform::RenameNoReplace(
                   folder + SlotName(backup_code, k - 1),
                   folder + SlotName(backup_code, k))) {
      platform::ReportRefusal(code);
    }
    if (screen.row_blanked_per_rename > 0) {
      PrintRow(screen.row_blanked_per_rename, "");
    }
  }

  const std::string chosen_name = SlotName(backup_code, 0);
  PrintWholeRow(screen.oldest_backup_row,
                free_slot > 0 ? "Your Oldest backup is: " + directory +
                                    SlotName(backup_code, free_slot)
                              : "");
  if (screen.saved_as_moment == BackupScreen::SavedAsMoment::kNameChosen) {
    PrintSavedAsLine(directory, screen, chosen_name);
  }
  if (platform::DryRun()) return chosen_name;
  if (int code = platform::CreateEmptyFile(folder + chosen_name)) {
    platform::ReportRefusal(code);
  }
  return chosen_name;
}

void BeginNewIndex(const std::string& directory, const BackupScreen& screen,
                   const std::string& chosen_name, platform::DosFile& old_index,
                   platform::DosFile& new_index) {
  // The old index is only ever read, so it is opened for reading alone:
  // that neither needs write permission nor creates a missing file.
  const std::string folder = IndexFolder(directory);
  if (!old_index.Open(folder + "INDEX.MME", platform::OpenMode::kReadOnly)) {
    return;
  }
  // Once copied it is the backup, which nothing reads soon; a dry run
  // leaves it the live index.
  if (!platform::DryRun()) old_index.ForgetPagesOnClose();
  // A dry run writes the new index outside the database.
  if (platform::DryRun() && !platform::DivertToScratch(folder + "INDEX.NEW")) {
    platform::ReportFailure(platform::kErrPathFileAccess);
    return;
  }
  // The database is locked for this run, so an INDEX.NEW here is a
  // leftover of an interrupted one; the new one is made afresh and
  // exclusively, never opened as a file some other writer still holds.
  const std::string fresh = folder + "INDEX.NEW";
  if (platform::FileExists(fresh)) {
    const int code = platform::RemoveFile(fresh);
    if (code != 0) platform::ReportRefusal(code);
  }
  if (!new_index.Open(fresh, platform::OpenMode::kCreateNew)) return;
  // Half an index is of no use to anyone: an interrupted run takes it along.
  platform::RemoveOnInterrupt(fresh);
  // The new index is synced before it goes live; writing it out as it
  // grows keeps that sync short.
  new_index.WriteBehind();
  const int32_t records = RecordCount(old_index);
  new_index.ReserveRoom(int64_t{records} * kRecordSize);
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

std::string CommitIndexReplacement(const std::string& directory,
                                   const std::string& chosen_name) {
  const std::string folder = IndexFolder(directory);
  if (platform::DryRun()) {
    // Nothing is renamed; what the run reads of this index from now on is
    // the new one, as after a real swap, by either name of its folder.
    platform::Divert(directory + "INDEX.MME", folder + "INDEX.NEW");
    platform::Divert(folder + "INDEX.MME", folder + "INDEX.NEW");
    return "";
  }
  bool kept_backup = false;
  const bool live =
      ReplaceIndexWith(folder, "INDEX.NEW", chosen_name, &kept_backup);
  platform::KeepOnInterrupt(folder + "INDEX.NEW");
  return live && kept_backup ? chosen_name : "";
}

}  // namespace mmdb
