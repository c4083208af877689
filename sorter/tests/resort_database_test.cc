// The rewrite of one database from its sorted file, without the sort
// before it: sorted files written by hand, including damaged ones.
#include "sorter/resort_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/program_end.h"
#include "sorter/tests/ordl_test_support.h"

namespace sorter {
namespace {

using ordl_testing::Records;
using ordl_testing::ResortLineFor;
using ordl_testing::ScratchDirectory;

class RewriteTest : public testing::Test {
 protected:
  void SetUp() override {
    ordl_testing::StartStep();
    old_index_ = ordl_testing::WriteDatabase(dir_, "DB",
                                             {{"Soup"}, {"Bread"}, {"Cake"}});
  }
  ScratchDirectory dir_;
  std::string old_index_;
};

TEST_F(RewriteTest, CopiesTheRecordsTheSortedFileNamesWithItsTitles) {
  dir_.Write("TMP001.SRT", ResortLineFor("Bread", 3) + "\r\n" +
                               ResortLineFor("CAKE", 4) + "\r\n" +
                               ResortLineFor("Soup", 2) + "\r\n");
  RewriteInSortedOrder(".\\DB\\", 3, {});
  const std::vector<std::string> old_records = Records(old_index_);
  const std::vector<std::string> records = Records(dir_.Read("DB/INDEX.MME"));
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0], old_records[0]);
  EXPECT_EQ(records[1], old_records[2]);
  // The title comes from the sorted line, the rest from the record.
  EXPECT_EQ(records[2].substr(0, 61),
            "\x04"
            "CAKE" +
                std::string(56, ' '));
  EXPECT_EQ(records[2].substr(61), old_records[3].substr(61));
  EXPECT_EQ(records[3], old_records[1]);
  EXPECT_EQ(dir_.Read("DB/INDEXOLD.DL0"), old_index_);
  EXPECT_EQ(ordl_testing::Trimmed(7), "         Sorting .\\DB\\INDEX.MME");
}

TEST_F(RewriteTest, ALineWithoutAUsableRecordNumberEndsTheRun) {
  const std::string good = ResortLineFor("Bread", 3);
  struct Case {
    std::string name;
    std::string bad_line;
  } cases[] = {
      {"shorter than 121 characters", good.substr(0, 120)},
      {"a value of 0", good.substr(0, 120) + " 0 "},
      {"no such record", good.substr(0, 120) + " 5 "},
      {"the header record", good.substr(0, 120) + " 1 "},
      {"a record named twice", good},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ordl_testing::StartStep();
    dir_.Write("TMP001.SRT", good + "\r\n" + c.bad_line + "\r\n");
    EXPECT_THROW(RewriteInSortedOrder(".\\DB\\", 2, {}), shell::ProgramEnd);
    ordl_testing::ExpectErrorReport(63, 2900, "Bad record number");
    EXPECT_EQ(ordl_testing::Trimmed(12),
              "TMP001.SRT: a line names no recipe left to copy");
    // What an interrupted re-sort leaves: the old index live, the new one
    // partly written and the empty placeholder, which the next run reuses.
    EXPECT_EQ(dir_.Read("DB/INDEX.MME"), old_index_);
    const std::vector<std::string> old_records = Records(old_index_);
    EXPECT_EQ(dir_.Read("DB/INDEX.NEW"), old_records[0] + old_records[2]);
    EXPECT_EQ(dir_.Read("DB/INDEXOLD.DL0"), "");
  }
}

// The records are fetched tens of thousands of lines at a time: the order
// of the sorted file holds across those batches, and a bad line after many
// good ones, in a later batch, still leaves every record before it copied.
TEST_F(RewriteTest, ManyRecordsKeepTheSortedOrderUpToABadLine) {
  constexpr int kRecipes = 70000;
  std::vector<ordl_testing::Recipe> recipes;
  for (int i = 0; i < kRecipes; ++i) {
    recipes.push_back({"Recipe " + std::to_string(i)});
  }
  old_index_ = ordl_testing::WriteDatabase(dir_, "DB", recipes);
  const std::vector<std::string> old_records = Records(old_index_);
  // Every third record from the end, then the rest: far apart and close by.
  std::vector<int> order;
  for (int r = kRecipes + 1; r >= 2; r -= 3) order.push_back(r);
  for (int r = 2; r <= kRecipes + 1; ++r) {
    if ((kRecipes + 1 - r) % 3 != 0) order.push_back(r);
  }
  for (int bad_at : {68500, kRecipes}) {
    SCOPED_TRACE(bad_at);
    ordl_testing::StartStep();
    std::string sorted;
    for (int i = 0; i < kRecipes; ++i) {
      const int r = i == bad_at ? order[0] : order[i];
      sorted += ResortLineFor("Recipe " + std::to_string(r - 2), r) + "\r\n";
    }
    dir_.Write("TMP001.SRT", sorted);
    const int copied = std::min(bad_at, kRecipes);
    if (bad_at < kRecipes) {
      EXPECT_THROW(RewriteInSortedOrder(".\\DB\\", kRecipes, {}),
                   shell::ProgramEnd);
    } else {
      RewriteInSortedOrder(".\\DB\\", kRecipes, {});
    }
    const std::vector<std::string> records =
        Records(dir_.Read(bad_at < kRecipes ? "DB/INDEX.NEW" : "DB/INDEX.MME"));
    ASSERT_EQ(records.size(), static_cast<size_t>(copied) + 1);
    for (int i = 0; i < copied; ++i) {
      ASSERT_EQ(records[i + 1], old_records[order[i] - 1]) << "line " << i;
    }
  }
}

// A sort that lost a line would lose its recipe with it.
TEST_F(RewriteTest, ASortedFileThatMissesARecipeEndsTheRun) {
  dir_.Write("TMP001.SRT", ResortLineFor("Bread", 3) + "\r\n" +
                               ResortLineFor("Soup", 2) + "\r\n");
  EXPECT_THROW(RewriteInSortedOrder(".\\DB\\", 3, {}), shell::ProgramEnd);
  ordl_testing::ExpectErrorReport(62, 2900, "Input past end of File");
  EXPECT_EQ(ordl_testing::Trimmed(12),
            "TMP001.SRT: fewer lines than the index has recipes");
  EXPECT_EQ(dir_.Read("DB/INDEX.MME"), old_index_);
  EXPECT_EQ(dir_.Read("DB/INDEXOLD.DL0"), "");
}

}  // namespace
}  // namespace sorter
