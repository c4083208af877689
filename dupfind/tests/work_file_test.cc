// The work file step on its own: the lines handed to the sort, what comes
// back sorted, the count it leaves, and its progress box.
#include "dupfind/work_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "dupfind/tests/dupfind_test_support.h"
#include "dupfind/twnl_counts.h"
#include "platform/ascii.h"
#include "platform/screen.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_fixtures.h"
#include "titlework/outside_sort.h"
#include "tools/record_layout.h"

namespace {

using dupfind_testing::StartStep;
using testing_support::PutProgramsOnPath;
using testing_support::ScratchDirectory;

void WriteIndex(const ScratchDirectory& dir, const std::string& folder,
                const std::vector<std::pair<std::string, int16_t>>& recipes) {
  std::string bytes = tools::MakeRecord("", {}, 0, 1);
  for (const auto& [title, status] : recipes) {
    bytes += tools::MakeRecord(title, {}, status, 2);
  }
  dir.Write(folder + "/INDEX.MME", bytes);
}

// The gathering box is gone once the sort starts; the hook keeps the last
// screen that still showed it.
platform::Screen gathering_screen;
void KeepGatheringScreen() {
  if (platform::RowText(11).compare(14, 15, "Titles gathered") == 0) {
    gathering_screen = platform::TheScreen();
  }
}

std::string GatheringRow(int row) {
  std::string text;
  for (int column = 0; column < platform::kColumns; ++column) {
    text += static_cast<char>(gathering_screen.cells[row - 1][column].ch);
  }
  return text;
}

struct GridCase {
  const char* name;
  int second_row;      // the page-1 row of the second database, 0 for page 2
  std::string second;  // its directory as listed
  std::string announced;
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class WorkFileTest : public testing::TestWithParam<GridCase> {};

TEST_P(WorkFileTest, GathersSortsAndCountsOverBothDatabases) {
  const GridCase& c = GetParam();
  ScratchDirectory dir;
  // "*" stands for the scratch folder's own name, reached from its parent.
  std::string second = c.second;
  if (const size_t star = second.find('*'); star != std::string::npos) {
    second.replace(star, 1,
                   platform::AsciiUpper(
                       std::filesystem::path(dir.path()).filename().string()));
  }
  PutProgramsOnPath();
  StartStep("NYNNNN");
  setenv("DOSDRIVE_X", dir.path().c_str(), 1);
  WriteIndex(dir, "DB1", {{"Soup", 0}, {"Old Cake", 30000}, {"Bread", 0}});
  WriteIndex(dir, "DB2", {{"Ham and Eggs", 0}, {"apple pie", 29999}});
  shell::State().path_grid[1][1] = ".\\DB1\\";
  if (c.second_row > 0) {
    shell::State().path_grid[1][c.second_row] = second;
  } else {
    shell::State().path_grid[2][5] = second;
  }
  dir.Write(titlework::kWorkFile, "left from an earlier run\r\n");
  gathering_screen = platform::Screen{};
  platform::SetScreenChangeHook(&KeepGatheringScreen);
  dupfind::BuildWorkFile();
  platform::SetScreenChangeHook(nullptr);

  const std::string pad(60, ' ');
  auto line = [&pad](std::string key, std::string title, std::string number,
                     std::string directory) {
    return key + pad.substr(key.size()) + title + pad.substr(title.size()) +
           number + "    " + directory + "\r\n";
  };
  EXPECT_EQ(dir.Read(titlework::kSortedWorkFile),
            line("APPLE PIE", "apple pie", "     2", second) +
                line("BREAD", "Bread", "     3", ".\\DB1\\") +
                line("HAM & EGGS", "Ham and Eggs", "     1", second) +
                line("SOUP", "Soup", "     1", ".\\DB1\\"));
  EXPECT_FALSE(dir.Exists(titlework::kWorkFile));
  EXPECT_EQ(dupfind::Counts().titles_gathered, 4);

  EXPECT_EQ(GatheringRow(6).substr(0, 41), c.announced);
  EXPECT_EQ(GatheringRow(7).substr(0, 21 + second.size()),
            "     " + second + "INDEX.MME...    ");
  EXPECT_EQ(GatheringRow(9).substr(12, 2), "\xC9\xCD");
  EXPECT_EQ(GatheringRow(14).substr(54, 2), "\xCD\xBC");
  // The count runs on from the first database, the percentage is of the
  // second one's records alone.
  EXPECT_EQ(GatheringRow(11).substr(14, 39),
            "Titles gathered to process:           4");
  EXPECT_EQ(GatheringRow(12).substr(14, 40),
            "(% for this database only):      100.00%");
}

// Two databases are processed wherever the second is listed and however
// its path is written: the percentage is labelled as the second one's own.
INSTANTIATE_TEST_SUITE_P(
    Grid, WorkFileTest,
    testing::Values(GridCase{"SecondEntryADrive", 2, "X:\\DB2\\",
                             "Building work file from Database File  2:"},
                    GridCase{"SecondEntryInTheCurrentDirectory", 2, ".\\DB2\\",
                             "Building work file from Database File  2:"},
                    GridCase{"SecondEntryInTheParentFolder", 2, "..\\*\\DB2\\",
                             "Building work file from Database File  2:"},
                    GridCase{"SecondEntryEmpty", 0, ".\\DB2\\",
                             "Building work file from Database File 15:"}),
    [](const testing::TestParamInfo<GridCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(WorkFileFlaggedTest, FlaggedRecipesJoinWhenAskedFor) {
  ScratchDirectory dir;
  PutProgramsOnPath();
  StartStep("NYNNNY");
  WriteIndex(dir, "DB1", {{"Old Cake", 30000}, {"Soup", 32767}});
  shell::State().path_grid[1][1] = ".\\DB1\\";
  dupfind::BuildWorkFile();
  EXPECT_EQ(dupfind::Counts().titles_gathered, 2);
  const std::string sorted = dir.Read(titlework::kSortedWorkFile);
  EXPECT_EQ(sorted.substr(0, 8), "OLD CAKE");
  EXPECT_EQ(sorted.substr(sorted.find("\r\n") + 2, 4), "SOUP");
}

}  // namespace
