#include "mmdb/index_backup.h"

#include "mmdb/backup_series.h"
#include "mmdb/index_folder.h"
#include "mmdb/recipe_index.h"
#include "platform/atomic_replace.h"
#include "platform/failure.h"
#include "platform/interrupt_cleanup.h"

namespace mmdb {

std::string PrepareIndexBackup(const std::string& directory,
                               std::string_view backup_code, int backups_kept,
                               const BackupNotices& notices,
                               const IndexFileSteps& file_steps) {
  const BackupSeries series = ScanBackupSeries(
      IndexFolderOf(directory), backup_code, /*all_slots=*/backups_kept > 0);
  const RoomPlan plan = PlanRoom(series, backups_kept, /*spare_slot=*/-1);
  if (plan.rotation_end == kBackupSlots) {
    if (notices.limit_reached) notices.limit_reached();
    return "";
  }
  RoomSteps steps;
  steps.renamed_into = notices.renamed_into;
  MakeRoom(series, plan, steps, file_steps);

  const std::string chosen_name = BackupSlotName(backup_code, 0);
  if (notices.name_chosen) notices.name_chosen(chosen_name, plan.rotation_end);
  if (int code = file_steps.create_empty_file(series.folder + chosen_name)) {
    platform::ReportRefusal(code);
  }
  return chosen_name;
}

bool OpenNewIndex(const std::string& fresh, int64_t room,
                  platform::DosFile& new_index) {
  // The database is locked for this run, so an INDEX.NEW here is a
  // leftover of an interrupted one; the new one is made afresh and
  // exclusively, never opened as a file some other writer still holds,
  // nor written through a link planted under its name.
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

void BeginNewIndex(const std::string& directory, const std::string& chosen_name,
                   platform::DosFile& old_index, platform::DosFile& new_index,
                   const BackupNotices& notices,
                   const IndexFileSteps& file_steps) {
  // The old index is only ever read, so it is opened for reading alone:
  // that neither needs write permission nor creates a missing file.
  const std::string folder = IndexFolderOf(directory);
  if (!old_index.Open(folder + "INDEX.MME", platform::OpenMode::kReadOnly)) {
    return;
  }
  if (file_steps.old_index_retires) old_index.ForgetPagesOnClose();
  const int32_t records = RecordCount(old_index);
  std::string fresh;
  if (!file_steps.new_index_path(folder, &fresh) ||
      !OpenNewIndex(fresh, int64_t{records} * kRecordSize, new_index)) {
    return;
  }
  // A file shorter than one record has no record 1 to carry over, and the
  // new index must not gain one.
  if (records >= 1) {
    RecipeIndexRecord header;
    ReadRecord(old_index, 1, &header);
    WriteRecord(new_index, 1, header);
  }
  if (notices.new_index_begun) notices.new_index_begun(chosen_name);
}

std::string CommitIndexReplacement(const std::string& directory,
                                   const std::string& chosen_name,
                                   const IndexFileSteps& file_steps) {
  return file_steps.put_in_place(directory, IndexFolderOf(directory),
                                 chosen_name);
}

}  // namespace mmdb
