/*
 * Checks how index records map to file bytes: the count from the file's length, each record's
 * offset from its 1-based number, and reads and writes through one open file. Each test writes a
 * file in the scratch directory, works on it through DosFile and compares bytes or counts. Failure
 * codes go to a handler that stores them and returns, so a test can go on after a failed call and
 * check the codes afterwards.
 */
#include "mmdb/recipe_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mmdb/tests/mmdb_test_support.h"
#include "platform/failure.h"
#include "tests/support/scratch_directory.h"

namespace mmdb {
namespace {

using mmdb_testing::IndexBytes;
using mmdb_testing::PatternRecord;
using mmdb_testing::RecordBytes;
using platform::DosFile;
using platform::OpenMode;

std::vector<int> reported;
void Record(int code) { reported.push_back(code); }

class RecipeIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reported.clear();
    platform::SetFailureHandler(Record);
  }
  void TearDown() override { platform::SetFailureHandler(nullptr); }

  testing_support::ScratchDirectory scratch_;
};

TEST_F(RecipeIndexTest, CountsWholeRecordsOnly) {
  // Lengths sit on either side of a record boundary: 633 bytes hold no record, 634 hold one, and
  // 2000 hold three with 98 bytes left over.
  struct Case {
    size_t length;
    int32_t count;
  } cases[] = {{0, 0},    {633, 0},  {634, 1},  {1267, 1},
               {1268, 2}, {2000, 3}, {1902, 3}, {634 * 250 + 1, 250}};
  for (const Case& c : cases) {
    scratch_.Write("INDEX.MME", std::string(c.length, 'r'));
    DosFile file;
    ASSERT_TRUE(file.Open("INDEX.MME", OpenMode::kReadOnly));
    EXPECT_EQ(RecordCount(file), c.count) << c.length << " bytes";
  }
  // A partial record at the end is left out of the count without a failure being reported.
  EXPECT_TRUE(reported.empty());
}

TEST_F(RecipeIndexTest, ReadsEachRecordFromItsOwnOffset) {
  // Three whole records and 98 bytes of a fourth that does not count.
  std::string bytes = IndexBytes(3) + std::string(98, 'z');
  ASSERT_EQ(bytes.size(), 2000u);
  scratch_.Write("INDEX.MME", bytes);
  DosFile file;
  ASSERT_TRUE(file.Open("INDEX.MME", OpenMode::kReadOnly));
  ASSERT_EQ(RecordCount(file), 3);
  // Reading backwards means no record follows on from the last read, so each needs its own seek:
  // record 3 starts at byte 1268, record 1 at 0.
  for (int32_t n = 3; n >= 1; --n) {
    RecipeIndexRecord record;
    ReadRecord(file, n, &record);
    EXPECT_EQ(RecordBytes(record), bytes.substr((n - 1) * 634, 634)) << n;
  }
}

TEST_F(RecipeIndexTest, CopyingEveryRecordReproducesTheFile) {
  // Enough records to cross the read and write buffers several times.
  const std::string bytes = IndexBytes(250, 7);
  scratch_.Write("INDEX.MME", bytes);
  {
    // The inner scope closes both files before the copy is read back.
    DosFile old_index, new_index;
    ASSERT_TRUE(old_index.Open("INDEX.MME", OpenMode::kReadOnly));
    ASSERT_TRUE(new_index.Open("INDEX.NEW", OpenMode::kWriteOnly));
    RecipeIndexRecord record;
    for (int32_t n = 1; n <= RecordCount(old_index); ++n) {
      ReadRecord(old_index, n, &record);
      WriteRecord(new_index, n, record);
    }
  }
  EXPECT_EQ(scratch_.Read("INDEX.NEW"), bytes);
}

TEST_F(RecipeIndexTest, ReadsBackWhatWasJustWrittenInTheSameFile) {
  scratch_.Write("INDEX.NEW", IndexBytes(3));
  DosFile file;
  ASSERT_TRUE(file.Open("INDEX.NEW", OpenMode::kReadWrite));
  RecipeIndexRecord record;
  ReadRecord(file, 2, &record);  // fills the read buffer
  RecipeIndexRecord changed = PatternRecord(99);
  // Record 2 may still be in the read buffer, so a stale buffer would give back the old bytes
  // below.
  WriteRecord(file, 2, changed);
  // Record 4 lies just past the three existing ones, so this write grows the file to 2536 bytes.
  WriteRecord(file, 4, changed);
  EXPECT_EQ(RecordCount(file), 4);
  ReadRecord(file, 2, &record);
  EXPECT_EQ(RecordBytes(record), RecordBytes(changed));
  ReadRecord(file, 4, &record);
  EXPECT_EQ(RecordBytes(record), RecordBytes(changed));
}

TEST_F(RecipeIndexTest, RecordZeroIsABadRecordNumber) {
  scratch_.Write("INDEX.MME", IndexBytes(2));
  DosFile file;
  ASSERT_TRUE(file.Open("INDEX.MME", OpenMode::kReadWrite));
  RecipeIndexRecord record = PatternRecord(5);
  ReadRecord(file, 0, &record);
  WriteRecord(file, 0, record);
  // One code from the read and one from the write.
  EXPECT_EQ(reported, (std::vector<int>{63, 63}));
  file.Close();
  EXPECT_EQ(scratch_.Read("INDEX.MME"), IndexBytes(2));
}

}  // namespace
}  // namespace mmdb
