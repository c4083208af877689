// Which entries a run processes, and which entries are one database: every
// entry the path check accepts is processed, whatever its first character,
// and two names of one folder are a duplicate like two equal texts.
#include "shell/database_selection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "catclean/rbrx_profile.h"
#include "shell/state.h"
#include "sorter/tests/ordl_test_support.h"
#include "tests/support/program_run.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_fixtures.h"

namespace {

namespace fs = std::filesystem;
using testing_support::kEsc;
using testing_support::kF5;
using testing_support::ParameterFileText;
using testing_support::ProgramRun;
using testing_support::RowPart;
using testing_support::ScopedDrive;
using testing_support::ScratchDirectory;

TEST(DatabaseSelectionTest, EveryEntryButAnEmptyOneIsADatabase) {
  ScratchDirectory dir;
  testing_support::StartProgramState(catclean::RbrxProfile(), "");
  auto& grid = shell::State().path_grid;
  grid[1][1] = "/HOME/ME/DOS/MM/";
  grid[1][2] = "2024\\";
  grid[1][3] = "..\\W7\\MAIN\\";
  grid[1][5] = ".\\INDEX.MME";
  grid[2][1] = "C:\\MM\\";
  grid[9][10] = "#1\\";
  std::vector<std::pair<std::string, int>> visited;
  shell::ForEachDatabase([&](const std::string& directory, int number) {
    visited.emplace_back(directory, number);
  });
  EXPECT_EQ(visited, (std::vector<std::pair<std::string, int>>{
                         {"/HOME/ME/DOS/MM/", 1},
                         {"2024\\", 2},
                         {"..\\W7\\MAIN\\", 3},
                         {".\\", 5},
                         {"C:\\MM\\", 11},
                         {"#1\\", 90},
                     }));
}

// Entries that sort before "A" used to pass the path check and then be
// skipped, and the run reported success over nothing.
TEST(DatabaseSelectionTest, ARunSortsDatabasesNamedInAnyWay) {
  ScratchDirectory dir;
  const std::string up =
      "..\\" + fs::path(dir.path()).filename().string() + "\\UP\\";
  const std::vector<std::string> names = {"ABS", "2024", "UP"};
  const std::string index = testing_support::TwoRecordIndex();
  for (const std::string& name : names) dir.Write(name + "/INDEX.MME", index);
  ordl_testing::WriteParameters(dir, "NYNNNN", "", ".\\",
                                {dir.path() + "/ABS/", "2024\\", up});
  ordl_testing::RunOrdl();
  for (size_t k = 0; k < names.size(); ++k) {
    SCOPED_TRACE(names[k]);
    EXPECT_TRUE(dir.Exists(names[k] + "/INDEXOLD.DL0")) << "not sorted";
  }
}

// Two entries that reach one folder, or one index, are one database,
// however they are written; two folders are two.
TEST(DatabaseSelectionTest, OneFolderUnderTwoNamesIsADuplicate) {
  struct Case {
    std::string first, second;
    bool duplicate;
  } cases[] = {
      {"X:\\D01\\", "X:\\LINK\\", true},  {"D01\\", ".\\D01\\", true},
      {"X:\\D01\\", "X:\\D01\\\\", true}, {".\\", "X:\\", true},
      {"X:\\D01\\", "X:\\D02\\", false},  {"D01\\", "D02\\", false},
      // A folder whose INDEX.MME is a symbolic link to another's index.
      {"X:\\D01\\", "X:\\LINKED\\", true}, {"LINKED\\", "D01\\", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " " + c.second);
    ScratchDirectory dir;
    ScopedDrive drive('X', dir.path());
    dir.Write("INDEX.MME", testing_support::TwoRecordIndex());
    testing_support::MakeDatabases(dir, 2);
    fs::create_directory_symlink("D01", dir.path() + "/LINK");
    fs::create_directory(dir.path() + "/LINKED");
    fs::create_symlink("../D01/INDEX.MME", dir.path() + "/LINKED/INDEX.MME");
    dir.Write("RBRX.PRM",
              ParameterFileText({"N", "Y", "N", "N", "N", "Y", "N", "N"}, ".\\",
                                {c.first, c.second}));
    ProgramRun run(catclean::RbrxProfile());
    run.Key(" ").Check([&] {
      EXPECT_EQ(RowPart(9, 60, 16) == "[Duplicate Path]", c.duplicate)
          << RowPart(9, 24, 52);
      EXPECT_EQ(RowPart(10, 60, 16) == "[Duplicate Path]", c.duplicate)
          << RowPart(10, 24, 52);
    });
    run.Key(kF5).Check([&] {
      EXPECT_EQ(RowPart(4, 8, 40) == "Please fill in the following parameters:",
                !c.duplicate);
    });
    run.Key(kEsc);
    EXPECT_TRUE(run.Run());
  }
}

}  // namespace
