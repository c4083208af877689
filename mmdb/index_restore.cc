#include "mmdb/index_restore.h"

#include <algorithm>
#include <vector>

#include "mmdb/backup_series.h"
#include "mmdb/index_backup.h"
#include "mmdb/index_folder.h"
#include "mmdb/index_swap.h"
#include "mmdb/recipe_record.h"
#include "platform/atomic_replace.h"
#include "platform/dos_file.h"
#include "platform/failure.h"
#include "platform/interrupt_cleanup.h"

namespace mmdb {
namespace {

using Refusal = RestoreReport::Refusal;

constexpr size_t kCopyChunk = 1 << 20;

bool WholeRecords(int64_t bytes) {
  return bytes >= kRecordSize && bytes % kRecordSize == 0;
}

// The backup's bytes into a new INDEX.NEW, made as a run makes its own.
void CopyToNewIndex(const std::string& folder, const std::string& backup_name,
                    int64_t length) {
  platform::DosFile source;
  platform::DosFile copy;
  if (!source.Open(folder + backup_name, platform::OpenMode::kReadOnly)) {
    return;
  }
  if (!OpenNewIndex(folder + "INDEX.NEW", length, copy)) return;
  std::vector<char> chunk(kCopyChunk);
  for (int64_t offset = 0; offset < length;) {
    const size_t n = static_cast<size_t>(
        std::min<int64_t>(static_cast<int64_t>(kCopyChunk), length - offset));
    if (!source.ReadAt(offset, chunk.data(), n)) return;
    if (!copy.WriteAt(offset, chunk.data(), n)) return;
    offset += static_cast<int64_t>(n);
  }
  source.Close();
  copy.Close();
}

// Whatever ends the held steps, the report is told where they got to
// before the signals are let through.
struct ChangedOnLeave {
  const RestoreReport* report;
  ~ChangedOnLeave() { report->Changed(); }
};

// A failure of the swap's last step ends the restore with the backup's
// bytes live all the same: the report says so, however the swap ends.
struct LiveOnLeave {
  const SwapOutcome* outcome;
  RestoreReport* report;
  ~LiveOnLeave() { report->backup_live = outcome->new_index_live; }
};

}  // namespace

void RestoreIndexBackup(const std::string& directory,
                        std::string_view backup_code,
                        const RestoreRequest& request, RestoreReport* report) {
  const std::string_view code = backup_code;
  const int slot = request.slot;
  const std::string folder = IndexFolderOf(directory);
  if (int failure =
          platform::LookUpFile(folder + "INDEX.MME", &report->live_bytes)) {
    platform::ReportRefusal(failure);
  }
  const BackupSeries series =
      ScanBackupSeries(folder, code, /*all_slots=*/true);
  report->backup_now = BackupSlotName(code, slot);
  report->backup_bytes = series.sizes[slot];
  const RoomPlan plan = PlanRoom(series, request.options.backups_kept, slot);
  switch (series.slots[slot]) {
    case SlotHolds::kNothing:
    case SlotHolds::kPlaceholder:
      report->refusal = Refusal::kNoBackup;
      return;
    case SlotHolds::kLiveIndex:
      report->refusal = Refusal::kLiveIndexName;
      return;
    case SlotHolds::kBackup:
      break;
  }
  if (!request.options.force && !WholeRecords(report->backup_bytes)) {
    report->refusal = Refusal::kNotAnIndex;
    return;
  }
  if (plan.rotation_end == kBackupSlots) {
    report->refusal = Refusal::kNoRoom;
    return;
  }
  report->Changed();

  // The copy takes longest; while it is made nothing else has moved, and
  // an interruption takes it away again.
  CopyToNewIndex(folder, report->backup_now, report->backup_bytes);

  {
    const platform::InterruptsHeld held;
    const ChangedOnLeave changed_on_leave{report};
    RoomSteps steps;
    steps.removed = [&](int removed) {
      report->moved = true;
      report->let_go.insert(report->let_go.begin(),
                            BackupSlotName(code, removed));
    };
    steps.renamed_into = [&](int filled) {
      report->moved = true;
      if (filled == slot + 1) report->backup_now = BackupSlotName(code, filled);
    };
    MakeRoom(series, plan, steps, RealIndexSteps());
    SwapOutcome outcome;
    const LiveOnLeave live_on_leave{&outcome, report};
    ReplaceIndexWith(folder, "INDEX.NEW", BackupSlotName(code, 0), &outcome);
    report->moved = true;
    platform::KeepOnInterrupt(folder + "INDEX.NEW");
  }

  // Its bytes are live now, and --keep-backups 1 leaves it no slot.
  if (plan.spare_beyond_kept) {
    const std::string name = report->backup_now;
    if (int failure = platform::RemoveFile(folder + name)) {
      platform::ReportRefusal(failure);
    }
    report->backup_now.clear();
    report->Changed();
  }
}

}  // namespace mmdb
