#include "mmdb/index_backup.h"

#include "mmdb/recipe_index.h"
#include "platform/atomic_replace.h"
#include "platform/beep.h"
#include "platform/failure.h"
#include "platform/screen.h"
#include "shell/furniture.h"
#include "shell/program_end.h"

namespace mmdb {
namespace {

constexpr int kSlots = 10;
constexpr size_t kLineWidth = 79;

// ORDL's backups carry the code DL and its screen differs from RBRX's.
bool IsSorter(std::string_view backup_code) { return backup_code == "DL"; }

std::string SlotName(std::string_view backup_code, int slot) {
  return "INDEXOLD." + std::string(backup_code) + static_cast<char>('0' + slot);
}

void ReportIfFailed(int code) {
  if (code != 0) platform::ReportFailure(code);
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

[[noreturn]] void BackupLimitReached() {
  PrintRow(4, "");
  PrintRow(5, "");
  platform::Locate(12, 1);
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
                               std::string_view backup_code) {
  // Only a file with contents holds a backup; an empty one is the
  // placeholder of a run that was interrupted and is cleared away.
  int free_slot = 0;
  for (; free_slot < kSlots; ++free_slot) {
    std::string path = directory + SlotName(backup_code, free_slot);
    int64_t size = platform::FileSize(path);
    if (size > 0) continue;
    if (size == 0) ReportIfFailed(platform::RemoveFile(path));
    break;
  }
  if (free_slot == kSlots) BackupLimitReached();

  // Highest first, so each rename goes to a name just freed; a rename that
  // fails leaves that backup where it was.
  int rotation_failure = 0;
  for (int k = free_slot; k >= 1; --k) {
    int code =
        platform::RenameNoReplace(directory + SlotName(backup_code, k - 1),
                                  directory + SlotName(backup_code, k));
    if (rotation_failure == 0) rotation_failure = code;
    if (IsSorter(backup_code)) PrintRow(7, "");
  }

  const std::string chosen_name = SlotName(backup_code, 0);
  PrintWholeRow(IsSorter(backup_code) ? 21 : 15,
                free_slot > 0 ? "Your Oldest backup is: " + directory +
                                    SlotName(backup_code, free_slot)
                              : "");
  if (!IsSorter(backup_code)) {
    PrintRow(7, "A current backup will be saved as " + directory + chosen_name +
                    " ...");
  }
  // When the rotation could not free slot 0 this fails, and the run ends
  // here rather than writing a new index that could not be put in place.
  // The report names what kept the rotation back (a folder that may not be
  // written, say), not the backup that is still in slot 0 because of it.
  if (int code = platform::CreateEmptyFile(directory + chosen_name)) {
    platform::ReportFailure(rotation_failure != 0 ? rotation_failure : code);
  }
  return chosen_name;
}

void BeginNewIndex(const std::string& directory, std::string_view backup_code,
                   const std::string& chosen_name, platform::DosFile& old_index,
                   platform::DosFile& new_index) {
  // The old index is only ever read, so it is opened for reading alone:
  // that neither needs write permission nor creates a missing file.
  if (!old_index.Open(directory + "INDEX.MME", platform::OpenMode::kReadOnly)) {
    return;
  }
  // The database is locked for this run, so an INDEX.NEW here is a
  // leftover of an interrupted one; the new one is made afresh and
  // exclusively, never opened as a file some other writer still holds.
  const std::string fresh = directory + "INDEX.NEW";
  if (platform::FileExists(fresh)) {
    ReportIfFailed(platform::RemoveFile(fresh));
  }
  if (!new_index.Open(fresh, platform::OpenMode::kCreateNew)) return;
  // The new index is synced before it goes live; writing it out as it
  // grows keeps that sync short.
  new_index.WriteBehind();
  // A file shorter than one record has no record 1 to carry over, and the
  // new index must not gain one.
  if (RecordCount(old_index) >= 1) {
    RecipeIndexRecord header;
    ReadRecord(old_index, 1, &header);
    WriteRecord(new_index, 1, header);
  }
  if (IsSorter(backup_code)) {
    shell::PrintAt(
        5, 10, "A backup will be saved as " + directory + chosen_name + " ...",
        shell::ColorPair::kNormal);
  }
}

// Every step keeps a complete INDEX.MME on the disk: the new index is
// forced to the disk before any name points to it, the old one gets its
// backup name as a second link, and only then does one atomic rename put
// the new index in its place. Without hard links the two renames are made
// instead, neither replacing a file. Nothing here is reported: when the
// backup cannot be made the old index stays live with INDEX.NEW beside it.
void CommitIndexReplacement(const std::string& directory,
                            const std::string& chosen_name) {
  const std::string live = directory + "INDEX.MME";
  const std::string fresh = directory + "INDEX.NEW";
  const std::string backup = directory + chosen_name;

  const bool new_index_safe = platform::SyncFile(fresh) == 0;
  // Only an empty file is the placeholder; anything else under that name
  // is a backup and stays.
  if (platform::FileSize(backup) == 0) platform::RemoveFile(backup);
  if (!new_index_safe) return;

  switch (platform::HardLink(live, backup)) {
    case platform::LinkOutcome::kLinked:
      platform::SyncDirectoryOf(backup);
      platform::RenameOver(fresh, live);
      break;
    case platform::LinkOutcome::kNoLinks:
      platform::RenameNoReplace(live, backup);
      platform::RenameNoReplace(fresh, live);
      break;
    case platform::LinkOutcome::kFailed:
      // Takes place only when there is no live index at all.
      platform::RenameNoReplace(fresh, live);
      break;
  }
  platform::SyncDirectoryOf(live);
}

}  // namespace mmdb
