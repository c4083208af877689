// The path screen through whole program runs: its layout, notes and
// legend, fields that hold more than they show, the window's labelled row
// and the help page.
#include <gtest/gtest.h>

#include "tests/programs/path_screen_test_support.h"

namespace path_screen_testing {
namespace {

TEST(PathScreenTest, FirstVisitWithADefaultFileBesideARecipeIndex) {
  struct Case {
    const shell::ProgramProfile& profile;
    std::string title_line, label, note;
    // Follows from the label, which starts at column 6. "Output from Rubrix:" has 19 characters
    // and ends at column 24, one blank follows, and the field opens at 26. The Ordelle label is
    // one character longer, hence 27.
    int output_column;
  } cases[] = {
      {catclean::RbrxProfile(),
       "Please enter the paths for the following Files:(eg. C:\\MM\\)",
       "Output from Rubrix:", "   [CAT.TXT/NOCAT.TXT in current directory]",
       26},
      {sorter::OrdlProfile(),
       "Please enter the paths for the following Files: (eg. C:\\MM\\)",
       "Output from Ordelle:", "   [TITLES.TXT in current directory]", 27},
      {dupfind::TwnlProfile(),
       "Please enter the paths for the following Files: (eg. C:\\MM\\)",
       "Output from Twinlo:", "   [DUPES.TXT/TITLES.TXT in current directory]",
       26},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.Write("INDEX.MME", testing_support::TwoRecordIndex());
    ProgramRun run(c.profile);
    // Fixes the clock, since the cursor check further down depends on it: the time then moves in
    // steps of 0.2 s, each longer than the 0.15 s that one state of the cursor lasts.
    run.StartTime(500).Key(" ").Check([&] {
      EXPECT_EQ(RowPart(4, 6, c.title_line.size()), c.title_line);
      EXPECT_EQ(Foreground(4, 6), 15);
      // The title up to "Files:" has 47 characters and fills columns 6 to 52. Column 53 is the
      // first cell after it, where the example in brackets begins its own colour.
      EXPECT_EQ(Foreground(4, 53), 7);
      // This row is kept for the refusal that F5 prints and must be blank until then.
      EXPECT_EQ(RowPart(3, 2, 78), std::string(78, ' '));
      EXPECT_EQ(RowPart(6, 6, c.label.size()), c.label);
      EXPECT_EQ(RowPart(6, c.output_column, c.note.size() + 1), c.note + " ");
      EXPECT_EQ(RowPart(9, 6, 17), "Database File  1:");
      EXPECT_EQ(RowPart(9, 24, 36), "   [INDEX.MME in current directory] ");
      // With a single entry just one row is labelled; the next label appears when the cursor or
      // another entry needs it.
      EXPECT_EQ(RowPart(10, 6, 17), std::string(17, ' '));
      EXPECT_EQ(RowPart(20, 6, 67),
                "(use arrows/TAB/Backspace/Home/End/PG UP/PG DN/INS/DEL to "
                "navigate)");
      EXPECT_EQ(RowPart(21, 4, 72),
                "Once the filespecs are correct, Press <F5> to Continue with "
                "the program.");
      EXPECT_EQ(Foreground(21, 42), 31);
      EXPECT_EQ(ProgramRun::TrimmedRow(25),
                "  <ESC>=Abort  <F1>=Help  <F3>=Database Window  "
                "<F5>=Parameters  <F9>=Defaults");
      // The cursor waits in the output field, after the ".\" that is not
      // shown.
      const shell::ShellState& s = shell::State();
      EXPECT_EQ(s.current_window, shell::Window::kOutput);
      EXPECT_EQ(s.cursor_row, 6);
      EXPECT_EQ(s.cursor_column, c.output_column + 2);
    });
    // The cursor cell shows a blank and "_" by turns, 0.15 s each.
    run.Time(500.2).Key("").Time(500.4).Key("").Check(
        [&] { EXPECT_EQ(RowPart(6, c.output_column + 2, 1), "_"); });
    run.Key(kEsc);
    ASSERT_TRUE(run.Run());
    // The probes of the checks leave nothing behind.
    EXPECT_EQ(dir.List().size(), 2u);
  }
}

// Paths from a hand-edited file that are longer than their fields: they
// show clipped, wrap over nothing, and keep the cursor on the field.
TEST(PathScreenTest, OverlongPathsStayInTheirFields) {
  Folder folder;
  const std::string output_name(86, 'O');
  const std::string database_name(86, 'A');
  folder.dir.MakeDirectory(output_name);
  folder.dir.Write(database_name + "/INDEX.MME",
                   testing_support::TwoRecordIndex());
  std::vector<std::string> db = MakeDatabases(folder.dir, 1);
  // "X:\", 86 letters and the closing backslash make 90 characters, far more than the 51 that can
  // be typed into a database field. Such a path can come from the file but not from the keyboard.
  const std::string output = "X:\\" + output_name + "\\";
  const std::string entry = "X:\\" + database_name + "\\";
  ASSERT_EQ(entry.size(), 90u);
  folder.dir.Write("RBRX.PRM",
                   ParameterFileText(kRbrxOptions, output, {entry, db[0]}));
  const std::string border = RowPart(8, 77, 1);
  ProgramRun run(catclean::RbrxProfile());
  run.Key(" ").Check([&] {
    // The two fields differ in start and width but share their last column: 26 + 51 and 24 + 53
    // both give 77, so column 76 is the last one that may be written.
    EXPECT_EQ(RowPart(6, 26, 51), output.substr(0, 51));
    EXPECT_EQ(RowPart(9, 24, 53), entry.substr(0, 53));
    // Row 11 holds no entry and serves as the model of an untouched right edge. Comparing with it
    // shows that no long path ran over the frame.
    for (int row : {6, 9, 10}) {
      EXPECT_EQ(RowPart(row, 77, 4), RowPart(11, 77, 4)) << row;
    }
    // A path that wrapped would spill into the row below, so the short second entry has to appear
    // intact.
    EXPECT_EQ(RowPart(10, 6, 26), "Database File  2: X:\\D01\\ ");
    // Counted from the text, the cursor would stand at 26 + 90 = 116; it is held at the last
    // column of the field.
    EXPECT_EQ(shell::State().cursor_column, 76);
  });
  run.Key(kDown).Check([&] {
    EXPECT_EQ(shell::State().cursor_row, 9);
    EXPECT_EQ(shell::State().cursor_column, 76);
  });
  // Backspace takes the last character of the whole text; a typed one
  // finds no room.
  run.Key(kBackspace).Key(kBackspace).Type("Z").Check([&] {
    // The two Backspaces shorten the full 90 characters to 88, not the clipped part on show. The Z
    // is dropped because 88 is still above the typing limit.
    EXPECT_EQ(shell::State().edit_buffer, entry.substr(0, 88));
    // The cursor's cell, column 76, blinks over the last character shown.
    EXPECT_EQ(RowPart(9, 24, 52), entry.substr(0, 52));
    EXPECT_EQ(RowPart(9, 77, 1), RowPart(11, 77, 1));
    EXPECT_EQ(shell::State().cursor_column, 76);
  });
  run.Key(kEsc);
  ASSERT_TRUE(run.Run());
  std::vector<std::string> lines = CrLfLines(folder.dir.Read("RBRX.PRM"));
  // Both paths return to the file at full length: clipping concerns the display alone, and Esc
  // discards the shortened text of the entry.
  EXPECT_EQ(lines[kRbrxOutputLine], output);
  EXPECT_EQ(lines[kRbrxFirstEntry], entry);
}

TEST(PathScreenTest, TheCurrentDirectoryShowsAsAnEmptyFieldWithANote) {
  Folder folder;
  folder.dir.Write("INDEX.MME", testing_support::TwoRecordIndex());
  std::vector<std::string> db = MakeDatabases(folder.dir, 1);
  folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\", db));
  std::vector<std::string> lines =
      RunRbrx(folder, {kDown, ".", "\\", kDown}, [] {
        EXPECT_EQ(RowPart(9, 24, 36), "   [INDEX.MME in current directory] ");
      });
  EXPECT_EQ(lines[kRbrxFirstEntry], ".\\");
}

TEST(PathScreenTest, TheWindowGrowsByOneLabelledRow) {
  Folder folder;
  // Ten folders are made but the first run lists just four of them; the second part of the test
  // uses them all.
  std::vector<std::string> db = MakeDatabases(folder.dir, 10);
  folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\",
                                                 {db.begin(), db.begin() + 4}));
  ProgramRun run(catclean::RbrxProfile());
  run.Key(" ").Key(kDown).Check([] {
    EXPECT_EQ(RowPart(12, 6, 17), "Database File  4:");
    EXPECT_EQ(RowPart(13, 6, 17), std::string(17, ' '));
  });
  // From row 1 four Downs lead to row 5, the free one after the last entry. Its label appears only
  // now, on screen row 8 + 5 = 13, and row 14 stays blank.
  run.Key(kDown).Key(kDown).Key(kDown).Key(kDown).Check([] {
    EXPECT_EQ(RowPart(13, 6, 17), "Database File  5:");
    EXPECT_EQ(RowPart(14, 6, 17), std::string(17, ' '));
  });
  run.Key(kEsc);
  ASSERT_TRUE(run.Run());

  // Replaces the file that the first run saved. Ten entries fill page 1, so page 2 opens with one
  // labelled row, number 11, ready for the next database.
  folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\", db));
  RunRbrx(folder, {kPageDown}, [] {
    EXPECT_EQ(RowPart(9, 6, 17), "Database File 11:");
    EXPECT_EQ(RowPart(10, 6, 17), std::string(17, ' '));
  });
}

TEST(PathScreenTest, F3NamesTheOtherWindowInTheLegend) {
  Folder folder;
  folder.dir.Write("INDEX.MME", testing_support::TwoRecordIndex());
  // F3 moves the cursor to the database window, so the legend now offers the way back to the
  // output window.
  RunRbrx(folder, {kF3}, [] {
    EXPECT_EQ(ProgramRun::TrimmedRow(25),
              "  <ESC>=Abort  <F1>=Help  <F3>=Output Window  "
              "<F5>=Parameters  <F9>=Defaults");
  });
}

TEST(PathScreenTest, HelpPageThenBackOrEsc) {
  Folder folder;
  folder.dir.Write("INDEX.MME", testing_support::TwoRecordIndex());
  // Gives the path typed near the end of the test a real folder to name.
  folder.dir.MakeDirectory("OUT");
  ProgramRun run(sorter::OrdlProfile());
  run.Key(" ").Key(kF1).Check([] {
    EXPECT_EQ(ProgramRun::TrimmedRow(4),
              "Before Ordelle can begin sorting recipes you need to specify "
              "what your");
    // The whole row is compared here, trailing blanks included, where the checks through
    // TrimmedRow leave them out.
    EXPECT_EQ(ProgramRun::Row(8),
              "C:\\MM\\       - Might be the location of your Meal-Master "
              "(tm) 8.0x database     ");
    EXPECT_EQ(Foreground(8, 1), 15);
    EXPECT_EQ(ProgramRun::TrimmedRow(11),
              "You can process up to 90 databases. The database window will "
              "dynamically grow");
    EXPECT_EQ(Foreground(11, 1), 7);
    EXPECT_EQ(ProgramRun::Row(18),
              "Insert/Delete            - Insert or Delete an entry at the "
              "current position    ");
    EXPECT_EQ(ProgramRun::TrimmedRow(20),
              "When you have input your path entries, Press <F5> to "
              "continue with the program.");
    EXPECT_EQ(RowPart(24, 18, 52),
              "Press any key to continue or <ESCAPE> to abort . . .");
  });
  run.Key(" ").Check([] {
    EXPECT_EQ(RowPart(4, 6, 47),
              "Please enter the paths for the following Files:");
  });
  // F1 stores the field first; Esc at the help prompt ends the program.
  run.Type("x:\\out").Key(kF1).Key(kEsc);
  ASSERT_TRUE(run.Run());
  // ORDL has 7 options, so its output folder is on line index 7. Esc alone would have lost the
  // typed path; finding it here in upper case, with its backslash, shows that F1 stored it.
  EXPECT_EQ(CrLfLines(folder.dir.Read("ORDL.PRM"))[7], "X:\\OUT\\");
  // The closing message shows that Esc at the help prompt ended the program instead of returning
  // to the path screen.
  EXPECT_NE(ProgramRun::Row(5).find("ORDL has been active for"),
            std::string::npos);
}

}  // namespace
}  // namespace path_screen_testing
