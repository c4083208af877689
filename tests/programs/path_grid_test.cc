// The model under the path screen through whole program runs: the checks
// and their marks, F5 refused while a path is wrong, Delete and Insert
// closing and opening gaps, the moves and the paging.
#include <gtest/gtest.h>

#include "tests/programs/path_screen_test_support.h"

namespace path_screen_testing {
namespace {

TEST(PathGridTest, F5WithAMissingOutputDirectoryIsRefused) {
  struct Case {
    const shell::ProgramProfile& profile;
    // Both columns put the opening bracket at column 60: the TWNL mark is compared from 59 because
    // its text here includes a leading blank. With 16 characters the mark ends at column 75.
    int mark_column;
    std::string mark;
  } cases[] = {
      {catclean::RbrxProfile(), 60, "[Path not found]"},
      {dupfind::TwnlProfile(), 59, " [Path not found]"},
  };
  for (const Case& c : cases) {
    Folder folder;
    folder.dir.Write("INDEX.MME", testing_support::TwoRecordIndex());
    std::string name = std::string(c.profile.program_code) + ".PRM";
    // The file needs as many option lines as the profile counts, because the output line follows
    // them directly. Its index is therefore option_count, which the last check of this loop relies
    // on.
    std::vector<std::string> options(c.profile.option_count, "N");
    // The database is valid thanks to the index written above, so the missing output folder is the
    // one cause of the refusal.
    folder.dir.Write(name, ParameterFileText(options, "X:\\NOPE\\", {".\\"}));
    ProgramRun run(c.profile);
    run.Key(" ").Key(kF5).Check([&] {
      EXPECT_EQ(RowPart(3, 6, sizeof kRefusal - 1), kRefusal);
      EXPECT_EQ(Foreground(3, 6), 31);
      EXPECT_EQ(RowPart(6, c.mark_column, c.mark.size() + 1), c.mark + " ");
      EXPECT_EQ(Foreground(6, 70), 31);
      // A refused F5 takes the cursor to the field at fault, here the output field on row 6.
      EXPECT_EQ(shell::State().current_window, shell::Window::kOutput);
      EXPECT_EQ(shell::State().cursor_row, 6);
    });
    // The first typed character wipes the refusal line.
    run.Key("Q").Check(
        [] { EXPECT_EQ(RowPart(3, 6, 20), std::string(20, ' ')); });
    run.Key(kEsc);
    ASSERT_TRUE(run.Run());
    // The Q typed above was still being edited when Esc came, and Esc does not store the field, so
    // the faulty path is saved as it was loaded.
    EXPECT_EQ(CrLfLines(folder.dir.Read(name))[c.profile.option_count],
              "X:\\NOPE\\");
  }
}

TEST(PathGridTest, F5WithAnEmptyListAndNoIndexMarksTheCurrentDirectory) {
  Folder folder;
  folder.dir.MakeDirectory("EMPTY");
  // With nothing listed, F5 puts the current directory into the first entry and then checks it.
  // There is no index here, so the entry is marked, the cursor goes to it and the filled-in ".\"
  // is saved.
  std::vector<std::string> lines = RunRbrx(folder, {kF5}, [] {
    EXPECT_EQ(RowPart(9, 42, 35), "[INDEX.MME not found in this path] ");
    EXPECT_EQ(RowPart(3, 6, sizeof kRefusal - 1), kRefusal);
    EXPECT_EQ(shell::State().current_window, shell::Window::kDatabase);
    EXPECT_EQ(shell::State().current_row, 1);
  });
  EXPECT_EQ(lines[kRbrxFirstEntry], ".\\");
  // The folder made above and the saved parameter file are all that remains, so the check created
  // no index while looking for one.
  EXPECT_EQ(folder.dir.List(), (std::vector<std::string>{"EMPTY", "RBRX.PRM"}));
}

TEST(PathGridTest, AnEmptyFirstEntryAsksForALocation) {
  Folder folder;
  // Without a parameter file or an index there is no default database. The note shows on arrival,
  // before any key has asked for a check.
  RunRbrx(folder, {}, [] {
    EXPECT_EQ(RowPart(9, 24, 47),
              " [Please enter at least one database location] ");
  });
}

TEST(PathGridTest, ADirectoryWithoutIndexIsMarkedAndKeepsTheCursor) {
  Folder folder;
  folder.dir.MakeDirectory("EMPTY");
  folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\", {}));
  // The path is given letter by letter because this list of keys goes to the run as it stands,
  // without the splitting that the edit tests do.
  std::vector<std::string> lines = RunRbrx(
      folder, {kDown, "X", ":", "\\", "E", "M", "P", "T", "Y", kDown}, [] {
        EXPECT_EQ(RowPart(9, 24, 9), "X:\\EMPTY\\");
        EXPECT_EQ(RowPart(9, 42, 34), "[INDEX.MME not found in this path]");
        // The final Down stores the path and checks it, but the failed check keeps the cursor on
        // row 1. The refusal line stays blank, as F5 was not pressed.
        EXPECT_EQ(shell::State().current_row, 1);
        EXPECT_EQ(RowPart(3, 6, 10), std::string(10, ' '));
      });
  EXPECT_EQ(lines[kRbrxFirstEntry], "X:\\EMPTY\\");
  EXPECT_TRUE(folder.dir.List("EMPTY").empty());
}

// Entries that reach one folder under different names are duplicates too:
// see the database selection tests.
TEST(PathGridTest, DuplicatesAreMarked) {
  Folder folder;
  folder.dir.Write("INDEX.MME", testing_support::TwoRecordIndex());
  std::vector<std::string> db = MakeDatabases(folder.dir, 1);
  folder.dir.Write("RBRX.PRM",
                   ParameterFileText(kRbrxOptions, ".\\", {db[0], db[0]}));
  RunRbrx(folder, {kF5}, [] {
    // The screen marks both entries of the pair, whereas the check of a list file reports just the
    // later line. The cursor goes to the first of the two.
    EXPECT_EQ(RowPart(9, 60, 16), "[Duplicate Path]");
    EXPECT_EQ(RowPart(10, 60, 16), "[Duplicate Path]");
    EXPECT_EQ(RowPart(3, 6, sizeof kRefusal - 1), kRefusal);
    EXPECT_EQ(shell::State().current_row, 1);
  });
}

TEST(PathGridTest, DeleteOnAGapClosesAllGapsInOrder) {
  Folder folder;
  std::vector<std::string> db = MakeDatabases(folder.dir, 3);
  // Entries 1, 3 and 12 are filled, leaving gaps at 2 and from 4 to 11. Delete on the empty second
  // entry has no path to remove, so it closes every gap at once and the three databases end up as
  // 1, 2 and 3 in their old order.
  std::vector<std::string> entries(12);
  entries[0] = db[0];
  entries[2] = db[1];
  entries[11] = db[2];
  folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\", entries));
  std::vector<std::string> lines = RunRbrx(folder, {kDown, kDown, kDelete}, [] {
    EXPECT_EQ(shell::State().current_row, 2);
    EXPECT_EQ(RowPart(11, 6, 17), "Database File  3:");
  });
  EXPECT_EQ(Entries(lines), Padded({db[0], db[1], db[2]}));
}

TEST(PathGridTest, DeleteRemovesTheEntryAndClosesTheGap) {
  Folder folder;
  std::vector<std::string> db = MakeDatabases(folder.dir, 3);
  folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\", db));
  // The second Down reaches entry 2, which is filled this time: its path is lost and the third
  // database moves up into its place.
  std::vector<std::string> lines = RunRbrx(folder, {kDown, kDown, kDelete});
  EXPECT_EQ(Entries(lines), Padded({db[0], db[2]}));
}

TEST(PathGridTest, InsertOpensAnEntryAndShiftsTheRestDown) {
  Folder folder;
  std::vector<std::string> db = MakeDatabases(folder.dir, 25);
  folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\", db));
  // Page Down leaves the cursor in the output field, so four Downs are needed to reach row 4 of
  // page 2. That is entry 10 + 4 = 14, index 13, and the 13 entries before it must stay where they
  // are.
  std::vector<std::string> lines =
      RunRbrx(folder, {kPageDown, kDown, kDown, kDown, kDown, kInsert}, [] {
        EXPECT_EQ(shell::State().current_page, 2);
        EXPECT_EQ(shell::State().current_row, 4);
        EXPECT_EQ(RowPart(12, 6, 17), "Database File 14:");
        EXPECT_EQ(RowPart(12, 24, 6), "      ");
      });
  std::vector<std::string> expected(db.begin(), db.begin() + 13);
  expected.push_back("");
  expected.insert(expected.end(), db.begin() + 13, db.end());
  EXPECT_EQ(Entries(lines), Padded(expected));
}

TEST(PathGridTest, InsertOnAFullGridLosesTheLastEntry) {
  Folder folder;
  std::vector<std::string> entries;
  // None of these folders exist, which does not matter here: faulty paths are marked but still
  // kept and saved.
  for (int k = 1; k <= 90; ++k)
    entries.push_back("Q" + std::to_string(k) + "\\");
  folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\", entries));
  std::vector<std::string> lines = RunRbrx(folder, {kDown, kInsert});
  std::vector<std::string> expected = {""};
  // One empty entry and the first 89 make 90 again, so Q90 is the one pushed out. The list is full
  // and is compared without padding.
  expected.insert(expected.end(), entries.begin(), entries.end() - 1);
  EXPECT_EQ(Entries(lines), expected);
}

// Cursor moves and paging over a list of `count` databases.
TEST(PathGridTest, MovesAndPaging) {
  struct Case {
    const char* what;
    int count;
    std::vector<std::string> keys;
    shell::Window window;
    // Rows count within the page, from 1 to 10, so End with 12 entries gives page 2, row 2. In the
    // output window they tell where the database list stands while the cursor is elsewhere.
    int page, row;
  } cases[] = {
      {"Page Down after a full page 1 opens page 2",
       10,
       {kPageDown},
       shell::Window::kOutput,
       2,
       1},
      {"Page Down with 3 entries stays on page 1",
       3,
       {kDown, kPageDown},
       shell::Window::kDatabase,
       1,
       1},
      {"Down on the row after the last entry wraps to the first",
       4,
       {kDown, kDown, kDown, kDown, kDown, kDown},
       shell::Window::kDatabase,
       1,
       1},
      {"Up on the first entry goes round to the last",
       3,
       {kDown, kUp},
       shell::Window::kDatabase,
       1,
       3},
      {"End goes to the last entry",
       12,
       {kEnd},
       shell::Window::kDatabase,
       2,
       2},
      {"End on an empty grid stays on the first entry",
       0,
       {kEnd},
       shell::Window::kDatabase,
       1,
       1},
      {"Home goes to the first entry",
       12,
       {kEnd, kHome},
       shell::Window::kDatabase,
       1,
       1},
      {"Enter moves on", 3, {kDown, kEnter}, shell::Window::kDatabase, 1, 2},
      {"Backspace on an empty field moves back",
       3,
       {kDown, kDown, kDown, kDown, kBackspace},
       shell::Window::kDatabase,
       1,
       3},
      {"Up from the output field goes to the database window",
       3,
       {kUp},
       shell::Window::kDatabase,
       1,
       1},
      {"F3 switches the window", 3, {kF3}, shell::Window::kDatabase, 1, 1},
      {"F3 twice comes back", 3, {kF3, kF3}, shell::Window::kOutput, 1, 1},
      {"Page Down from page 2 of 12 entries goes round to page 1",
       12,
       {kPageDown, kPageDown},
       shell::Window::kOutput,
       1,
       1},
  };
  // The first Down from the output field enters row 1. With 4 entries, six Downs therefore visit
  // rows 1, 2, 3, 4 and the free row 5, then wrap to row 1. Backspace needs that free row as well:
  // with 3 entries, four Downs reach the empty row 4 and Backspace returns to row 3.
  for (const Case& c : cases) {
    Folder folder;
    std::vector<std::string> db = MakeDatabases(folder.dir, c.count);
    folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\", db));
    RunRbrx(folder, c.keys, [&] {
      const shell::ShellState& s = shell::State();
      EXPECT_EQ(s.current_window, c.window) << c.what;
      EXPECT_EQ(s.current_page, c.page) << c.what;
      EXPECT_EQ(s.current_row, c.row) << c.what;
    });
  }
}

TEST(PathGridTest, AnOutputDirectoryThatCannotBeWrittenIsMarked) {
  // Permission bits do not stop root from writing, so the mark could not appear and the test would
  // fail for no fault of the program.
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  Folder folder;
  folder.dir.Write("INDEX.MME", testing_support::TwoRecordIndex());
  folder.dir.MakeDirectory("RO");
  chmod((folder.dir.path() + "/RO").c_str(), 0555);
  folder.dir.Write("RBRX.PRM",
                   ParameterFileText(kRbrxOptions, "X:\\RO\\", {".\\"}));
  RunRbrx(folder, {},
          [] { EXPECT_EQ(RowPart(6, 57, 19), "[Permission denied]"); });
  // Write permission is given back before the scratch folder goes out of scope, so that nothing in
  // it resists removal.
  chmod((folder.dir.path() + "/RO").c_str(), 0755);
}

}  // namespace
}  // namespace path_screen_testing
