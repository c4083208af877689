#include "mmdb/index_restore.h"

#include <vector>

#include "platform/atomic_replace.h"
#include "platform/dos_file.h"
#include "platform/failure.h"

namespace mmdb {
namespace {

constexpr int kSlots = 10;
constexpr size_t kCopyChunk = 1 << 20;

std::string SlotName(std::string_view backup_code, int slot) {
  return "INDEXOLD." + std::string(backup_code) + static_cast<char>('0' + slot);
}

// The slot the rotation of PrepareIndexBackup stops at: the first one that
// holds no backup (a file with contents that is not a second name of the
// live index).
int FirstFreeSlot(const std::string& directory, std::string_view backup_code) {
  int slot = 0;
  for (; slot < kSlots; ++slot) {
    const std::string path = directory + SlotName(backup_code, slot);
    if (platform::FileSize(path) <= 0) break;
    bool live = false;
    if (platform::SameFile(path, directory + "INDEX.MME", &live) == 0 && live) {
      break;
    }
  }
  return slot;
}

// INDEX.NEW made a byte-for-byte copy of `from`, a leftover of an
// interrupted run emptied first.
void CopyToNewIndex(const std::string& from, const std::string& directory) {
  platform::DosFile source;
  platform::DosFile copy;
  if (!source.Open(from, platform::OpenMode::kReadOnly)) return;
  if (!copy.Open(directory + "INDEX.NEW", platform::OpenMode::kWriteOnly)) {
    return;
  }
  if (!copy.Truncate()) return;
  copy.WriteBehind();
  const int64_t length = source.Length();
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

}  // namespace

std::string RestoreIndexBackup(const std::string& directory,
                               const BackupScreen& screen, int slot) {
  const std::string_view backup_code = screen.backup_code;
  const std::string wanted = directory + SlotName(backup_code, slot);
  const int64_t length = platform::FileSize(wanted);
  if (length <= 0) {
    // No such backup, or the empty placeholder of an interrupted run.
    platform::ReportFailure(platform::kErrFileNotFound);
    return "";
  }
  // The rotation moves every backup below the first free slot up by one,
  // the one to restore too.
  const int moved_slot =
      slot < FirstFreeSlot(directory, backup_code) ? slot + 1 : slot;
  const std::string chosen_name = PrepareIndexBackup(directory, screen);
  const std::string backup_name = SlotName(backup_code, moved_slot);
  CopyToNewIndex(directory + backup_name, directory);
  CommitIndexReplacement(directory, chosen_name);
  // The swap reports nothing itself; a copy still beside the old index
  // means the old index is live yet.
  if (platform::FileSize(directory + "INDEX.NEW") >= 0 ||
      platform::FileSize(directory + "INDEX.MME") != length) {
    platform::ReportFailure(platform::kErrPathFileAccess);
  }
  return backup_name;
}

}  // namespace mmdb
