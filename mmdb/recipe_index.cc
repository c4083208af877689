#include "mmdb/recipe_index.h"

#include <algorithm>

#include "platform/failure.h"

namespace mmdb {
namespace {

// Records count from 1; there is no record 0 or below.
bool ValidRecordNumber(int32_t n) {
  if (n >= 1) return true;
  platform::ReportFailure(platform::kErrBadRecordNumber);
  return false;
}

int64_t RecordOffset(int32_t n) {
  return static_cast<int64_t>(n - 1) * kRecordSize;
}

}  // namespace

int32_t RecordCount(platform::DosFile& file) {
  return static_cast<int32_t>(file.Length() / kRecordSize);
}

// DosFile buffers both ways, so walking a database record by record costs
// a system call per 64 KiB, not per record.
void ReadRecord(platform::DosFile& file, int32_t n, RecipeIndexRecord* record) {
  if (!ValidRecordNumber(n)) return;
  file.ReadAt(RecordOffset(n), record->bytes, kRecordSize);
}

const RecipeIndexRecord& ViewRecord(platform::DosFile& file, int32_t n) {
  static const RecipeIndexRecord kNoRecord = {};
  if (!ValidRecordNumber(n)) return kNoRecord;
  static_assert(sizeof(RecipeIndexRecord) == kRecordSize &&
                alignof(RecipeIndexRecord) == 1);
  return *reinterpret_cast<const RecipeIndexRecord*>(
      file.ViewAt(RecordOffset(n), kRecordSize));
}

void ReadRecordsInto(platform::DosFile& file, int32_t first, int32_t count,
                     RecipeIndexRecord* const* places,
                     std::vector<iovec>* pieces,
                     std::vector<RecipeIndexRecord>* dropped) {
  if (!ValidRecordNumber(first)) return;
  static_assert(sizeof(RecipeIndexRecord) == kRecordSize);
  // Records not wanted all go into one place, as many at a time as the
  // longest stretch of them.
  int32_t longest = 0;
  for (int32_t k = 0, stretch = 0; k < count; ++k) {
    stretch = places[k] == nullptr ? stretch + 1 : 0;
    longest = std::max(longest, stretch);
  }
  dropped->resize(std::max<size_t>(dropped->size(), longest));
  pieces->clear();
  for (int32_t k = 0; k < count;) {
    if (places[k] != nullptr) {
      pieces->push_back({places[k]->bytes, kRecordSize});
      ++k;
      continue;
    }
    int32_t stretch = 0;
    for (; k < count && places[k] == nullptr; ++k) ++stretch;
    pieces->push_back(
        {dropped->data()->bytes, static_cast<size_t>(stretch) * kRecordSize});
  }
  file.ReadScattered(RecordOffset(first), pieces->data(), pieces->size());
}

void WriteRecord(platform::DosFile& file, int32_t n,
                 const RecipeIndexRecord& record) {
  if (!ValidRecordNumber(n)) return;
  file.WriteAt(RecordOffset(n), record.bytes, kRecordSize);
}

void WriteRecords(platform::DosFile& file, int32_t first,
                  const RecipeIndexRecord* records, int32_t count) {
  if (!ValidRecordNumber(first) || count <= 0) return;
  static_assert(sizeof(RecipeIndexRecord) == kRecordSize);
  file.WriteAt(RecordOffset(first), records->bytes,
               static_cast<size_t>(count) * kRecordSize);
}

}  // namespace mmdb
