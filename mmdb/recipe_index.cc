/*
 * Turns 1-based record numbers into byte offsets and moves whole records between a DosFile and
 * memory, singly or in runs. Each read, view or write checks its first record number before
 * touching the file; a bad one is reported and the call does nothing more. No upper bound is
 * checked here against RecordCount.
 */
#include "mmdb/recipe_index.h"

#include "platform/failure.h"

namespace mmdb {
namespace {

// Records count from 1; there is no record 0 or below.
bool ValidRecordNumber(int32_t n) {
  if (n >= 1) return true;
  platform::ReportFailure(platform::kErrBadRecordNumber);
  return false;
}

// Record 1 is at 0 and record 3 at 1268. Widening before the multiplication keeps offsets past 2
// GB from overflowing 32 bits.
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

// After a bad number the caller still gets a valid reference, to a zeroed record whose title and
// categories read as empty.
const RecipeIndexRecord& ViewRecord(platform::DosFile& file, int32_t n) {
  static const RecipeIndexRecord kNoRecord = {};
  if (!ValidRecordNumber(n)) return kNoRecord;
  // Alignment 1 is what lets a record be viewed in place at whatever address the buffer gives.
  static_assert(sizeof(RecipeIndexRecord) == kRecordSize &&
                alignof(RecipeIndexRecord) == 1);
  return *reinterpret_cast<const RecipeIndexRecord*>(
      file.ViewAt(RecordOffset(n), kRecordSize));
}

void ReadRecords(platform::DosFile& file, int32_t first, int32_t count,
                 RecipeIndexRecord* records) {
  // A count of 0 or less is no error and leaves `records` untouched, but a bad `first` is reported
  // even then.
  if (!ValidRecordNumber(first) || count <= 0) return;
  static_assert(sizeof(RecipeIndexRecord) == kRecordSize);
  file.ReadAt(RecordOffset(first), records->bytes,
              static_cast<size_t>(count) * kRecordSize);
}

void WriteRecord(platform::DosFile& file, int32_t n,
                 const RecipeIndexRecord& record) {
  if (!ValidRecordNumber(n)) return;
  file.WriteAt(RecordOffset(n), record.bytes, kRecordSize);
}

void WriteRecords(platform::DosFile& file, int32_t first,
                  const RecipeIndexRecord* records, int32_t count) {
  if (!ValidRecordNumber(first) || count <= 0) return;
  // With no padding between records, the array is one unbroken run of bytes that a single write
  // can take.
  static_assert(sizeof(RecipeIndexRecord) == kRecordSize);
  file.WriteAt(RecordOffset(first), records->bytes,
               static_cast<size_t>(count) * kRecordSize);
}

}  // namespace mmdb
