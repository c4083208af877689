/*
 * Runs LoadCategoryTable on CATFILE.MME files built byte by byte and compares the table it fills.
 * A test has CategoryFile make the bytes, writes them into DB of a scratch directory, calls Load,
 * and reads the result through Loaded or straight from TheCategoryTable(). That table is shared
 * and outlives a load, so what an earlier load or test left is still there when the next begins;
 * the tests of replacement and of failure build on this. A failed load throws through the trap,
 * and FailureOf turns the throw into a value to check.
 */
#include "mmdb/category_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "mmdb/tests/failure_trap.h"
#include "platform/dos_file.h"
#include "platform/failure.h"
#include "tests/support/scratch_directory.h"

namespace mmdb {
namespace {

using mmdb_testing::FailureOf;
using mmdb_testing::ReportedFailure;

// One record as it is to be stored. The length byte is written as given and may disagree with the
// characters, which is what the length tests need.
struct Category {
  int length_byte;
  std::string characters;
};

// A CATFILE.MME of 1802 bytes: the given records (the rest filled with
// names that must never be loaded) and the count at offset 1800.
std::string CategoryFile(const std::vector<Category>& categories,
                         unsigned char count_low, unsigned char count_high) {
  std::string bytes;
  for (int k = 0; k < 150; ++k) {
    // The filler looks like a valid record, 11 characters under a length byte of 11, so a loader
    // that reads past the count shows it in the table.
    Category c = k < static_cast<int>(categories.size())
                     ? categories[k]
                     : Category{11, "NotInUse" + std::to_string(k % 10) + "xx"};
    bytes += static_cast<char>(c.length_byte);
    std::string name = c.characters;
    // Cuts or fills to 11 bytes, so a record takes 12 and the 150 of them end at offset 1800,
    // where the count goes. The fill is zero bytes, not spaces: an entry padded with spaces can't
    // have come from copying the whole field.
    name.resize(11, '\0');
    bytes += name;
  }
  // Low byte first: 150, 0 counts 150 and 0xFF, 0x7F counts 32767.
  bytes += static_cast<char>(count_low);
  bytes += static_cast<char>(count_high);
  return bytes;
}

// Entries are 1-based, so the copy starts at entry 1 and leaves out entry 0, which belongs to no
// record.
std::vector<std::string> Loaded() {
  const CategoryTable& table = TheCategoryTable();
  return std::vector<std::string>(table.entries + 1,
                                  table.entries + 1 + table.category_count);
}

class CategoryTableTest : public ::testing::Test {
 protected:
  void SetUp() override { scratch_.MakeDirectory("DB"); }

  void Load() {
    platform::DosFile file;
    LoadCategoryTable("DB\\", file);
    EXPECT_TRUE(file.is_open()) << "the file stays open with the database";
  }

  // Declared before the directory, so the trap is in place before the directory is made and until
  // after it is gone.
  mmdb_testing::FailureTrap trap_;
  testing_support::ScratchDirectory scratch_;
};

TEST_F(CategoryTableTest, LoadsExactlyTheRecordsTheCountNames) {
  scratch_.Write(
      "DB/CATFILE.MME",
      CategoryFile({{5, "Soups"}, {4, "Beef"}, {7, "Poultry"}}, 0x03, 0x00));
  Load();
  EXPECT_EQ(TheCategoryTable().category_count, 3);
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"Soups      ", "Beef       ",
                                                "Poultry    "}));
  // Record 4 of the file is the filler "NotInUse3xx"; a blank entry shows the load stopped at the
  // count of 3.
  EXPECT_EQ(TheCategoryTable().entries[4], std::string(11, ' '));
}

// Length 9 cuts "Appetizers" to "Appetizer", 20 is above the width and takes all 11 characters,
// and 0 gives a blank entry whatever is stored. Letter case and bytes above 127 come through
// unchanged.
TEST_F(CategoryTableTest, TakesEachNameByItsLengthByte) {
  struct Case {
    Category stored;
    std::string entry;
  } cases[] = {
      {{9, "Appetizers"}, "Appetizer  "},
      {{20, "Vegetarians"}, "Vegetarians"},
      {{11, "Vegetarians"}, "Vegetarians"},
      {{0, "Breads"}, std::string(11, ' ')},
      {{6, "bREADS"}, "bREADS     "},
      {{3, "\x82t\xe9x"}, "\x82t\xe9        "},
  };
  for (const Case& c : cases) {
    scratch_.Write("DB/CATFILE.MME", CategoryFile({c.stored}, 1, 0));
    Load();
    EXPECT_EQ(Loaded(), std::vector<std::string>{c.entry})
        << c.stored.characters << " with length byte " << c.stored.length_byte;
  }
}

TEST_F(CategoryTableTest, CountsOfZeroAndBelowGiveAnEmptyTable) {
  // The count is a signed 16-bit value: 0xFF, 0xFF is -1 and 0x00, 0x80 is -32768.
  struct Case {
    unsigned char low, high;
  } cases[] = {{0x00, 0x00}, {0xFF, 0xFF}, {0x00, 0x80}};
  for (const Case& c : cases) {
    scratch_.Write("DB/CATFILE.MME",
                   CategoryFile({{5, "Soups"}}, c.low, c.high));
    Load();
    EXPECT_EQ(TheCategoryTable().category_count, 0);
    EXPECT_EQ(TheCategoryTable().entries[1], std::string(11, ' '));
  }
}

TEST_F(CategoryTableTest, KeepsRepeatedNamesInFileOrderAndFillsAllOf150) {
  std::vector<Category> categories(150, Category{4, "Beef"});
  categories[1] = {5, "Soups"};
  categories[149] = {4, "Last"};
  scratch_.Write("DB/CATFILE.MME", CategoryFile(categories, 150, 0));
  Load();
  std::vector<std::string> loaded = Loaded();
  ASSERT_EQ(loaded.size(), 150u);
  EXPECT_EQ(loaded[0], "Beef       ");
  EXPECT_EQ(loaded[1], "Soups      ");
  EXPECT_EQ(loaded[2], "Beef       ");
  EXPECT_EQ(loaded[149], "Last       ");
}

TEST_F(CategoryTableTest, ALaterDatabaseReplacesTheWholeTableButEntryZero) {
  TheCategoryTable().entries[0] = "<skip>     ";
  scratch_.Write("DB/CATFILE.MME",
                 CategoryFile({{5, "Soups"}, {4, "Beef"}, {4, "Pork"}}, 3, 0));
  Load();
  scratch_.Write("DB/CATFILE.MME", CategoryFile({{4, "Fish"}}, 1, 0));
  Load();
  EXPECT_EQ(Loaded(), std::vector<std::string>{"Fish       "});
  // The first load put Beef and Pork here; a load that wrote only its own single entry would leave
  // them.
  EXPECT_EQ(TheCategoryTable().entries[2], std::string(11, ' '));
  EXPECT_EQ(TheCategoryTable().entries[3], std::string(11, ' '));
  EXPECT_EQ(TheCategoryTable().entries[0], "<skip>     ");
}

TEST_F(CategoryTableTest, IgnoresBytesAfterTheCount) {
  scratch_.Write("DB/CATFILE.MME",
                 CategoryFile({{4, "Fish"}}, 1, 0) + std::string(500, 'x'));
  Load();
  EXPECT_EQ(Loaded(), std::vector<std::string>{"Fish       "});
}

// The run ends with the code; the report names the file and says why.
TEST_F(CategoryTableTest, DamagedOrMissingFilesEndTheRunWithTheirCode) {
  struct Case {
    std::string name;
    std::string bytes;
    bool present;
    int code;
    std::string reason;
  } cases[] = {
      {"short by one byte", CategoryFile({{4, "Fish"}}, 1, 0).substr(0, 1801),
       true, platform::kErrReadPastEnd,
       "too short to hold its count of categories"},
      {"empty", "", true, platform::kErrReadPastEnd,
       "too short to hold its count of categories"},
      {"count 151", CategoryFile({{4, "Fish"}}, 151, 0), true,
       platform::kErrBadRecordNumber, "counts 151 categories, more than 150"},
      {"count 32767", CategoryFile({{4, "Fish"}}, 0xFF, 0x7F), true,
       platform::kErrBadRecordNumber, "counts 32767 categories, more than 150"},
      {"missing", "", false, platform::kErrFileNotFound,
       "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A count other than 0, so that the check for 0 below proves the failed load reset it.
    TheCategoryTable().category_count = 7;  // as a database before left it
    // The case before may have left its file, and the missing case needs the folder without one.
    std::remove((scratch_.path() + "/DB/CATFILE.MME").c_str());
    if (c.present) scratch_.Write("DB/CATFILE.MME", c.bytes);
    platform::DosFile file;
    std::optional<ReportedFailure> failure =
        FailureOf([&] { LoadCategoryTable("DB\\", file); });
    ASSERT_TRUE(failure) << "the load went on";
    EXPECT_EQ(failure->code, c.code);
    EXPECT_EQ(failure->subject, "DB\\CATFILE.MME");
    EXPECT_EQ(failure->reason, c.reason);
    EXPECT_EQ(TheCategoryTable().category_count, 0);
  }
}

}  // namespace
}  // namespace mmdb
