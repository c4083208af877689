// What the tests of the database files share: record builders, the copy
// a run makes between the backup steps, and a file system without links.
#ifndef MMDB_TESTS_MMDB_TEST_SUPPORT_H_
#define MMDB_TESTS_MMDB_TEST_SUPPORT_H_

#include <cerrno>
#include <string>
#include <string_view>

#include "mmdb/index_backup.h"
#include "mmdb/index_file_steps.h"
#include "mmdb/recipe_index.h"
#include "mmdb/recipe_record.h"
#include "platform/dos_file.h"
#include "tests/support/file_faults.h"

namespace mmdb_testing {

// A record whose every byte differs from its neighbours, so a byte carried
// to the wrong place shows.
inline mmdb::RecipeIndexRecord PatternRecord(int seed) {
  mmdb::RecipeIndexRecord record;
  for (int i = 0; i < mmdb::kRecordSize; ++i) {
    record.bytes[i] = static_cast<char>((i * 7 + seed * 31) & 0xFF);
  }
  return record;
}

inline std::string RecordBytes(const mmdb::RecipeIndexRecord& record) {
  return std::string(record.bytes, mmdb::kRecordSize);
}

// An index file of `records` pattern records (record 1 included).
inline std::string IndexBytes(int records, int seed = 0) {
  std::string bytes;
  for (int n = 1; n <= records; ++n) {
    bytes += RecordBytes(PatternRecord(seed * 1000 + n));
  }
  return bytes;
}

// What the programs write between BeginNewIndex and the commit: every
// recipe record of `old_index` with category slot `slot` set to `text`.
// With `sync_each`, each record reaches the disk on its own, so a kill can
// fall between any two of them.
inline void CopyRecordsChanging(platform::DosFile& old_index,
                                platform::DosFile& new_index, int slot,
                                std::string_view text, bool sync_each = false) {
  mmdb::RecipeIndexRecord record;
  for (int32_t n = 2; n <= mmdb::RecordCount(old_index); ++n) {
    mmdb::ReadRecord(old_index, n, &record);
    mmdb::SetCategoryText(record, slot, text);
    mmdb::WriteRecord(new_index, n, record);
    if (sync_each) new_index.Sync();
  }
}

// `index` with category 2 of every recipe set to `text`: what a run that
// copies its records through CopyRecordsChanging leaves live.
inline std::string WithCategory(const std::string& index,
                                std::string_view text) {
  std::string result = index.substr(0, mmdb::kRecordSize);
  for (size_t at = mmdb::kRecordSize; at < index.size();
       at += mmdb::kRecordSize) {
    mmdb::RecipeIndexRecord record;
    index.copy(record.bytes, mmdb::kRecordSize, at);
    mmdb::SetCategoryText(record, 2, text);
    result += RecordBytes(record);
  }
  return result;
}

// One whole replacement of the index of `directory` in the series
// `backup_code`, as a run makes it: category `slot` of every recipe set to
// `text` (see CopyRecordsChanging). Returns what the commit returns.
inline std::string ReplaceIndex(const std::string& directory,
                                std::string_view backup_code, int slot,
                                std::string_view text,
                                const mmdb::BackupNotices& notices = {},
                                bool sync_each = false) {
  const mmdb::IndexFileSteps& steps = mmdb::RealIndexSteps();
  const std::string chosen =
      mmdb::PrepareIndexBackup(directory, backup_code, 0, notices, steps);
  {
    platform::DosFile old_index, new_index;
    mmdb::BeginNewIndex(directory, chosen, old_index, new_index, notices,
                        steps);
    CopyRecordsChanging(old_index, new_index, slot, text, sync_each);
    // Closed here, not on the way out, so a failure to close is reported
    // as a run's would be.
    old_index.Close();
    new_index.Close();
  }
  return mmdb::CommitIndexReplacement(directory, chosen, steps);
}

// A file system without hard links (vfat, exFAT): every link made for the
// first backup fails as it does there.
inline void PlanWithoutLinks(testing_support::FileFaults& faults) {
  faults.FailEvery(platform::FileStep::kLink, "INDEXOLD.RX0", EPERM);
}

}  // namespace mmdb_testing

#endif  // MMDB_TESTS_MMDB_TEST_SUPPORT_H_
