// The two work files: the line layouts, what each gathers, what the
// gathering shows, and the sorted file each leaves for its reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mmdb/work_file_line.h"
#include "shell/state.h"
#include "sorter/list_work_file.h"
#include "sorter/resort_database.h"
#include "sorter/resort_work_file.h"
#include "sorter/tests/ordl_test_support.h"

namespace sorter {
namespace {

using ordl_testing::kGatheringLabel;
using ordl_testing::kGatheringText;
using ordl_testing::Recipe;
using ordl_testing::ScratchDirectory;
using ordl_testing::ScreenRecorder;

// Also cuts text longer than the width. The default of 60 is the width of the key and of the title
// in both kinds of work file line.
std::string Padded(const std::string& text, size_t width = 60) {
  std::string padded = text;
  padded.resize(width, ' ');
  return padded;
}

// The key fills columns 1 to 60, the title 61 to 120, and the record number follows between two
// spaces. The literals with \x81 are split because the "b" and "e" after it would otherwise be
// read as further hex digits.
TEST(ResortWorkFileLineTest, KeyTitleAndRecordNumber) {
  struct Case {
    std::string filtered;
    int32_t record;
    std::string line;
  } cases[] = {
      {"Soup ", 2, Padded("SOUP") + Padded("Soup") + " 2 "},
      {"apple pie ", 1235,
       Padded("APPLE PIE") + Padded("apple pie") + " 1235 "},
      {"", 99999999, std::string(120, ' ') + " 99999999 "},
      // Only a to z change in the key.
      {"Caf\x82 \x81"
       "ber",
       3,
       Padded("CAF\x82 \x81"
              "BER") +
           Padded("Caf\x82 \x81"
                  "ber") +
           " 3 "},
      {std::string(60, 'x'), 10,
       std::string(60, 'X') + std::string(60, 'x') + " 10 "},
  };
  // One string serves all cases, so each line must fully replace the one before, even when the new
  // one is shorter.
  std::string line = "left over from the line before";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filtered);
    ResortWorkFileLine(c.filtered, c.record, &line);
    EXPECT_EQ(line, c.line);
    // Reading the number back ties the writer to its reader: a shift in the column layout has to
    // be made in both.
    EXPECT_EQ(SourceRecordNumber(line), c.record);
  }
}

// Whatever stands in the first 120 columns is passed over. From there spaces are skipped and
// digits gathered until another character, so "  1 2 3 " gives 123 and " 17x5" gives 17. A missing
// number, a written zero and one too large for 32 bits all come back as 0.
TEST(SourceRecordNumberTest, ReadsTheNumberFromColumn121) {
  const std::string front(120, 'A');
  struct Case {
    std::string name;
    std::string line;
    int32_t number;
  } cases[] = {
      {"shorter than 121 characters", std::string(119, 'A'), 0},
      {"exactly 120 characters", front, 0},
      {"nothing but spaces", front + "     ", 0},
      {"a zero", front + " 0 ", 0},
      {"digits in column 121", front + "42", 42},
      {"spaces are ignored", front + "  1 2 3 ", 123},
      {"the number ends at another character", front + " 17x5", 17},
      {"a title digit is not the number", std::string(119, '9') + " 8 ", 8},
      {"too large for a record number", front + " 99999999999 ", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SourceRecordNumber(c.line), c.number) << c.name;
  }
}

// The path starts in column 131, after the six number columns and four spaces. With its comma
// 99,999 fills the six exactly; 123,456 would need seven and push the path along, so the comma is
// dropped.
TEST(ListWorkFileLineTest, RecipeNumberInSixColumns) {
  struct Case {
    long number;
    std::string columns;  // 121-126
  } cases[] = {
      {1, "     1"},
      {1234, " 1,234"},
      {99999, "99,999"},
      // Above 99,999 the comma has no room: the same six columns without it.
      {123456, "123456"}};
  for (const Case& c : cases) {
    const std::string line =
        mmdb::WorkFileLine("SOUP", "Soup", c.number, "C:\\MM\\");
    EXPECT_EQ(line,
              Padded("SOUP") + Padded("Soup") + c.columns + "    C:\\MM\\");
  }
}

// Each test gets a new fixture, and with it a scratch directory of its own that exists before
// SetUp runs.
class WorkFileTest : public testing::Test {
 protected:
  void SetUp() override {
    testing_support::PutProgramsOnPath();
    ordl_testing::StartStep();
  }
  ScratchDirectory dir_;
};

TEST_F(WorkFileTest, ResortWorkFileHoldsEveryRecipeInTitleOrder) {
  ordl_testing::WriteDatabase(
      dir_, "DB", {{"Soup"}, {"apple pie", 30000}, {"  Bread"}, {"bread"}});
  shell::State().path_grid[2][5] = ".\\DB\\";
  TitleFilterOptions options;
  // The share counts index records, header included. Four recipes make five records and the first
  // recipe is record 2, so the display starts at 2/5, or 40.00%, and ends at 100.00%.
  ScreenRecorder counts(kGatheringLabel, kGatheringText, 12,
                        {{11, 45, 9}, {12, 48, 7}});
  ScreenRecorder announced({6, 1, 24}, "Building work file from ", 7,
                           {{6, 1, 41}, {7, 1, 37}});
  EXPECT_EQ(BuildResortWorkFile(".\\DB\\", 15, options), 4);

  // Flagged recipes are re-sorted too; equal keys keep the record order.
  EXPECT_EQ(dir_.Read("TMP001.SRT"),
            Padded("APPLE PIE ") + Padded("apple pie ") + " 3 \r\n" +
                Padded("BREAD ") + Padded("Bread ") + " 4 \r\n" +
                Padded("BREAD ") + Padded("bread ") + " 5 \r\n" +
                Padded("SOUP ") + Padded("Soup ") + " 2 \r\n");
  // Once the build returns, the sorted file alone is left.
  EXPECT_FALSE(dir_.Exists("TMP001.TXT"));
  EXPECT_EQ(counts.states(), (std::vector<std::string>{
                                 "        1| 40.00%", "        2| 60.00%",
                                 "        3| 80.00%", "        4|100.00%"}));
  // Must stop the test here, since back() on an empty vector is undefined.
  ASSERT_FALSE(announced.states().empty());
  EXPECT_EQ(announced.states().back(),
            "Building work file from Database File 15:|"
            "     .\\DB\\INDEX.MME...               ");
}

// Flagged recipes are left out but still take up a number: Pie is listed as recipe 3 although
// Cake, recipe 2, is missing. The numbers start at 1 in each database and do not count the header,
// unlike the record numbers in the re-sort file.
TEST_F(WorkFileTest, ListWorkFileLeavesOutFlaggedRecipes) {
  // 30000 and above are flagged; -25536 is the word 40000 taken as signed.
  ordl_testing::WriteDatabase(dir_, "DB1",
                              {{"Soup"},
                               {"Cake", 30000},
                               {"Pie", 29999},
                               {"Stew", -25536},
                               {"Bread", 32767}});
  ordl_testing::WriteDatabase(dir_, "DB2", {{"apple pie"}});
  // Gives the scratch directory a drive letter as well, so the second database is reached through
  // an absolute path. Each line must carry the path as it was listed.
  testing_support::ScopedDrive drive('X', dir_.path());
  shell::State().path_grid[1][1] = ".\\DB1\\";
  shell::State().path_grid[1][2] = "X:\\DB2\\";
  ScreenRecorder progress(kGatheringLabel, kGatheringText, 12,
                          {{11, 45, 9}, {12, 15, 27}, {12, 48, 7}});
  EXPECT_EQ(BuildListWorkFile(), 4);

  EXPECT_EQ(dir_.Read("TMP001.SRT"),
            Padded("APPLE PIE") + Padded("apple pie") +
                "     1    X:\\DB2\\\r\n" + Padded("PIE") + Padded("Pie") +
                "     3    .\\DB1\\\r\n" + Padded("SOUP") + Padded("Soup") +
                "     1    .\\DB1\\\r\n" + Padded("STEW") + Padded("Stew") +
                "     4    .\\DB1\\\r\n");
  EXPECT_FALSE(dir_.Exists("TMP001.TXT"));
  // The count runs on into the second database, the share starts again.
  const std::string label = "(% for this database only):";
  // DB1 has six records. Soup, Pie and Stew are records 2, 4 and 5, hence 33.33%, 66.67% and
  // 83.33%; the flagged records 3 and 6 show no state of their own. DB2's one recipe is record 2
  // of 2.
  EXPECT_EQ(progress.states(),
            (std::vector<std::string>{"        1|" + label + "| 33.33%",
                                      "        2|" + label + "| 66.67%",
                                      "        3|" + label + "| 83.33%",
                                      "        4|" + label + "|100.00%"}));
}

TEST_F(WorkFileTest, OneDatabaseListedHasNoPerDatabaseLabel) {
  ordl_testing::WriteDatabase(dir_, "DB1", {{"Soup"}});
  shell::State().path_grid[1][1] = ".\\DB1\\";
  ScreenRecorder progress(kGatheringLabel, kGatheringText, 12,
                          {{11, 45, 9}, {12, 15, 27}});
  EXPECT_EQ(BuildListWorkFile(), 1);
  // The label's 26 characters stay blank, and the colon keeps its place in column 41.
  EXPECT_EQ(
      progress.states(),
      (std::vector<std::string>{"        1|" + std::string(26, ' ') + ":"}));
}

// Covers an index with nothing but its header and one of zero length. Neither may count as a
// failure: the reader still needs a sorted file to open, even an empty one.
TEST_F(WorkFileTest, DatabasesWithoutRecipesGiveAnEmptySortedFile) {
  dir_.Write("DB1/INDEX.MME", ordl_testing::HeaderRecord());
  dir_.Write("DB2/INDEX.MME", "");
  shell::State().path_grid[1][1] = ".\\DB1\\";
  shell::State().path_grid[1][2] = ".\\DB2\\";
  ScreenRecorder progress(kGatheringLabel, kGatheringText, 11, {{11, 45, 9}});
  EXPECT_EQ(BuildListWorkFile(), 0);
  // Writes TMP001.SRT again, the name the list build uses too. The recorder is still watching, so
  // the counter must stay hidden in both builds.
  EXPECT_EQ(BuildResortWorkFile(".\\DB1\\", 1, TitleFilterOptions{}), 0);
  EXPECT_TRUE(dir_.Exists("TMP001.SRT"));
  EXPECT_EQ(dir_.Read("TMP001.SRT"), "");
  EXPECT_TRUE(progress.states().empty()) << "no counter is shown";
}

}  // namespace
}  // namespace sorter
