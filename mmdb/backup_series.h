// The ten backup slots of one program in one database folder: what each
// holds, looked at once, and the steps that free slot 0 for a new backup
// (the rotation, and the pruning --keep-backups asks for). Runs and the
// restore both work from one scan, so they never disagree about a slot.
#ifndef MMDB_BACKUP_SERIES_H_
#define MMDB_BACKUP_SERIES_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "mmdb/index_file_steps.h"

namespace mmdb {

inline constexpr int kBackupSlots = 10;

// "INDEXOLD." + code + digit.
std::string BackupSlotName(std::string_view backup_code, int slot);

enum class SlotHolds {
  kNothing,      // no file of that name
  kPlaceholder,  // an empty file: what an interrupted run leaves
  kLiveIndex,    // a second name of INDEX.MME: a swap killed before its rename
  kBackup,
};

struct BackupSeries {
  std::string folder;  // as IndexFolderOf gives it
  std::string backup_code;
  SlotHolds slots[kBackupSlots] = {};
  int64_t sizes[kBackupSlots] = {};
  // Slots 0 to looked_at - 1 were looked at; the others are unknown.
  int looked_at = 0;

  // The first slot from 0 that holds no backup (kBackupSlots when all do).
  int FirstFree() const;
  // How many of the slots looked at hold a backup.
  int Backups() const;
};

// Looks at the slots from 0 up: to the first that holds no backup, or with
// `all_slots` every one. A look that fails goes to the error trap, before
// anything has moved.
BackupSeries ScanBackupSeries(const std::string& folder,
                              std::string_view backup_code, bool all_slots);

// What freeing slot 0 takes, worked out before anything moves. With
// `backups_kept` N (1 to 10; 0 for no limit but the ten slots) the oldest
// backups beyond the newest N-1 are to go, so that a new backup fits and at
// most N remain. `spare_slot` (the backup a restore puts back; -1 for none)
// is always one of the N-1, since its bytes are only safe live once the
// swap is done; with N = 1 it goes after that.
struct RoomPlan {
  bool remove[kBackupSlots] = {};
  // The slot the rotation fills (the first free one once the pruned slots
  // are gone); kBackupSlots when there is no room.
  int rotation_end = 0;
  // The spare slot has no place among the N-1 (N = 1): once its bytes are
  // live it goes too.
  bool spare_beyond_kept = false;
};
RoomPlan PlanRoom(const BackupSeries& series, int backups_kept, int spare_slot);

// What MakeRoom tells its caller as it goes (either may be empty).
struct RoomSteps {
  std::function<void(int slot)> removed;       // a pruned backup is gone
  std::function<void(int slot)> renamed_into;  // slot - 1 is now slot
};

// Carries out `plan`: removes the pruned backups (oldest first), the file
// in the slot the rotation ends at when it is no backup, and a copy an
// interrupted swap left, then renames each backup below that slot up one,
// highest first. A failing step goes to the error trap: the series then
// has a gap that the next scan stops at, and slot 0 still holds its
// backup. Every removal and rename goes through `file_steps` (which in a
// dry run moves nothing), and `steps` is told of each all the same.
void MakeRoom(const BackupSeries& series, const RoomPlan& plan,
              const RoomSteps& steps, const IndexFileSteps& file_steps);

}  // namespace mmdb

#endif  // MMDB_BACKUP_SERIES_H_
