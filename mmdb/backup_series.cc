#include "mmdb/backup_series.h"

#include "mmdb/index_swap.h"
#include "platform/atomic_replace.h"
#include "platform/failure.h"

namespace mmdb {
namespace {

// What one slot holds. A failure to look is reported.
SlotHolds LookAtSlot(const std::string& folder, const std::string& slot_path,
                     int64_t* size) {
  if (int code = platform::LookUpFile(slot_path, size)) {
    platform::ReportRefusal(code);
  }
  if (*size < 0) return SlotHolds::kNothing;
  if (*size == 0) return SlotHolds::kPlaceholder;
  bool live = false;
  if (int code = platform::SameFile(slot_path, folder + "INDEX.MME", &live)) {
    platform::ReportRefusal(code);
  }
  return live ? SlotHolds::kLiveIndex : SlotHolds::kBackup;
}

}  // namespace

std::string BackupSlotName(std::string_view backup_code, int slot) {
  return "INDEXOLD." + std::string(backup_code) + static_cast<char>('0' + slot);
}

int BackupSeries::FirstFree() const {
  int slot = 0;
  while (slot < looked_at && slots[slot] == SlotHolds::kBackup) ++slot;
  return slot;
}

int BackupSeries::Backups() const {
  int count = 0;
  for (int slot = 0; slot < looked_at; ++slot) {
    count += slots[slot] == SlotHolds::kBackup;
  }
  return count;
}

BackupSeries ScanBackupSeries(const std::string& folder,
                              std::string_view backup_code, bool all_slots) {
  BackupSeries series;
  series.folder = folder;
  series.backup_code = std::string(backup_code);
  for (int slot = 0; slot < kBackupSlots; ++slot) {
    series.slots[slot] =
        LookAtSlot(folder, folder + BackupSlotName(backup_code, slot),
                   &series.sizes[slot]);
    series.looked_at = slot + 1;
    if (!all_slots && series.slots[slot] != SlotHolds::kBackup) break;
  }
  return series;
}

RoomPlan PlanRoom(const BackupSeries& series, int backups_kept,
                  int spare_slot) {
  RoomPlan plan;
  if (backups_kept > 0) {
    // Besides the backup about to be made, N-1 may stay: the spare one
    // first (it is about to be the live index, and stays a file as long as
    // it may), then the newest of the others.
    const int budget = backups_kept - 1;
    const bool spare = spare_slot >= 0 && spare_slot < series.looked_at &&
                       series.slots[spare_slot] == SlotHolds::kBackup;
    plan.spare_beyond_kept = spare && budget == 0;
    int kept = 0;
    bool spare_seen = false;
    for (int slot = 0; slot < series.looked_at; ++slot) {
      if (series.slots[slot] != SlotHolds::kBackup) continue;
      if (spare && slot == spare_slot) {
        spare_seen = true;
        kept += budget > 0;
        continue;
      }
      const int room = budget - kept - (spare && !spare_seen && budget > 0);
      if (room > 0) {
        ++kept;
      } else {
        plan.remove[slot] = true;
      }
    }
  }
  int end = 0;
  while (end < series.looked_at && series.slots[end] == SlotHolds::kBackup &&
         !plan.remove[end]) {
    ++end;
  }
  plan.rotation_end = end;
  return plan;
}

void MakeRoom(const BackupSeries& series, const RoomPlan& plan,
              const RoomSteps& steps, const IndexFileSteps& file_steps) {
  const std::string& folder = series.folder;
  const std::string_view code = series.backup_code;
  const int end = plan.rotation_end;
  const auto remove = [&file_steps](const std::string& path) {
    if (int failure = file_steps.remove_file(path)) {
      platform::ReportRefusal(failure);
    }
  };
  // Oldest first, so a stop half-way has let only the oldest go.
  for (int slot = kBackupSlots - 1; slot >= 0; --slot) {
    if (!plan.remove[slot]) continue;
    remove(folder + BackupSlotName(code, slot));
    if (steps.removed) steps.removed(slot);
  }
  // An empty placeholder, or a second name of the live index, is no backup:
  // its name goes, the index keeps its own.
  if (end < kBackupSlots && !plan.remove[end] &&
      (series.slots[end] == SlotHolds::kPlaceholder ||
       series.slots[end] == SlotHolds::kLiveIndex)) {
    remove(folder + BackupSlotName(code, end));
  }
  // A copy an interrupted swap did not finish is no backup.
  const std::string copy = folder + CopyNameFor(BackupSlotName(code, 0));
  int64_t copy_size = -1;
  if (int failure = platform::LookUpFile(copy, &copy_size)) {
    platform::ReportRefusal(failure);
  }
  if (copy_size >= 0) remove(copy);

  // Highest first, so each rename goes to a name just freed. A rename that
  // fails ends the run there: the series keeps a gap, which the next scan
  // stops at, and slot 0 still holds its backup.
  for (int k = end; k >= 1; --k) {
    if (int failure =
            file_steps.rename_no_replace(folder + BackupSlotName(code, k - 1),
                                         folder + BackupSlotName(code, k))) {
      platform::ReportRefusal(failure);
    }
    if (steps.renamed_into) steps.renamed_into(k);
  }
}

}  // namespace mmdb
