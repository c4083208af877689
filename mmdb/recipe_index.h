// INDEX.MME as a file of 634-byte records; record 1 is a header, records 2
// to N are recipes. Failures go to the error trap.
#ifndef MMDB_RECIPE_INDEX_H_
#define MMDB_RECIPE_INDEX_H_

#include <cstdint>

#include "mmdb/recipe_record.h"
#include "platform/dos_file.h"

namespace mmdb {

// The file length divided by 634, rounded down.
int32_t RecordCount(platform::DosFile& file);
// The recipes an index of `bytes` bytes holds: its records but the header.
inline int64_t RecipesInIndexOf(int64_t bytes) {
  return bytes >= kRecordSize ? bytes / kRecordSize - 1 : 0;
}
// Record n, 1-based.
void ReadRecord(platform::DosFile& file, int32_t n, RecipeIndexRecord* record);
// Record n where the file holds it, valid until the next call on the file:
// for a walk that only looks at the records.
const RecipeIndexRecord& ViewRecord(platform::DosFile& file, int32_t n);
// Records first to first + count - 1, in one read.
void ReadRecords(platform::DosFile& file, int32_t first, int32_t count,
                 RecipeIndexRecord* records);
void WriteRecord(platform::DosFile& file, int32_t n,
                 const RecipeIndexRecord& record);
// Records first to first + count - 1, from records[0, count).
void WriteRecords(platform::DosFile& file, int32_t first,
                  const RecipeIndexRecord* records, int32_t count);

}  // namespace mmdb

#endif  // MMDB_RECIPE_INDEX_H_
