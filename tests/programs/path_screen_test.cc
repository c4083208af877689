// The path screen through whole program runs: layout and notes, editing a
// field, the checks and their marks, F5, F9, F1, F3 and the grid keys.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "catclean/rbrx_profile.h"
#include "dupfind/twnl_profile.h"
#include "shell/state.h"
#include "sorter/ordl_profile.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_fixtures.h"

namespace {

using testing_support::CrLfLines;
using testing_support::Foreground;
using testing_support::kBackspace;
using testing_support::kDelete;
using testing_support::kDown;
using testing_support::kEnd;
using testing_support::kEnter;
using testing_support::kEsc;
using testing_support::kF1;
using testing_support::kF3;
using testing_support::kF5;
using testing_support::kF9;
using testing_support::kHome;
using testing_support::kInsert;
using testing_support::kPageDown;
using testing_support::kUp;
using testing_support::MakeDatabases;
using testing_support::ParameterFileText;
using testing_support::ProgramRun;
using testing_support::RowPart;
using testing_support::ScopedDrive;
using testing_support::ScratchDirectory;

const std::vector<std::string> kRbrxOptions = {"N", "Y", "N", "N",
                                               "N", "Y", "N", "N"};
constexpr int kRbrxOutputLine = 8;  // 0-based line of the OutputPath
constexpr int kRbrxFirstEntry = 9;

// An array rather than a pointer, because the checks take its length with sizeof kRefusal - 1,
// which leaves out the closing zero byte. With a pointer, sizeof would give the size of the
// pointer instead.
constexpr char kRefusal[] =
    "You can not proceed until all path errors have been corrected!";

// A scratch directory with drive X mapped onto it.
struct Folder {
  // Must stay declared before drive: members are built in this order and drive's initializer reads
  // dir.path(). Destruction runs the other way round, so the mapping goes before the directory it
  // points to.
  ScratchDirectory dir;
  ScopedDrive drive{'X', dir.path()};
};

// Runs RBRX over the title screen and `keys`, then Esc; `check` runs
// before the Esc. Returns the lines of RBRX.PRM afterwards.
std::vector<std::string> RunRbrx(const Folder& folder,
                                 const std::vector<std::string>& keys,
                                 const std::function<void()>& check = {}) {
  ProgramRun run(catclean::RbrxProfile());
  // One key leaves the title screen, so `keys` start on the path screen with the cursor in the
  // output field. Each element is passed on as one key; a path has to be split into single
  // characters by the caller.
  run.Key(" ");
  for (const std::string& key : keys) run.Key(key);
  // An empty std::function is left out of the script, since calling one would throw.
  if (check) run.Check(check);
  run.Key(kEsc);
  // EXPECT instead of ASSERT, because gtest's fatal assertions need a function that returns void.
  // After a failed run the file is still read, so callers that index the result may check its size
  // first.
  EXPECT_TRUE(run.Run());
  return CrLfLines(folder.dir.Read("RBRX.PRM"));
}

// Drops the eight options and the output path and keeps the database list. The file must have at
// least nine lines, or the start iterator would lie past the end.
std::vector<std::string> Entries(const std::vector<std::string>& lines) {
  return std::vector<std::string>(lines.begin() + kRbrxFirstEntry, lines.end());
}

// Fills a short list with empty strings up to the 90 entries the parameter file holds, so it can
// be compared with Entries() as a whole: two databases become two paths and 88 empty lines. A list
// longer than 90 would be cut.
std::vector<std::string> Padded(std::vector<std::string> entries) {
  entries.resize(90);
  return entries;
}

TEST(PathScreenTest, FirstVisitWithADefaultFileBesideARecipeIndex) {
  struct Case {
    const shell::ProgramProfile& profile;
    std::string title_line, label, note;
    // Follows from the label, which starts in column 6 and is followed by one blank. The 19
    // characters of "Output from Rubrix:" end in column 24, so the field starts in 26; "Output
    // from Ordelle:" is one longer and gives 27.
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
    // With no parameter file present, the index in the current directory is what puts the
    // program's default of the current directory into the first database entry, and so brings up
    // its note below.
    dir.Write("INDEX.MME", testing_support::TwoRecordIndex());
    ProgramRun run(c.profile);
    run.StartTime(500).Key(" ").Check([&] {
      EXPECT_EQ(RowPart(4, 6, c.title_line.size()), c.title_line);
      EXPECT_EQ(Foreground(4, 6), 15);
      // The 47 characters up to "Files:" fill columns 6 to 52, so column 53 is the first cell
      // behind the colon. It must already have the normal colour, which shows that the highlight
      // ends with the prompt.
      EXPECT_EQ(Foreground(4, 53), 7);
      EXPECT_EQ(RowPart(3, 2, 78), std::string(78, ' '));
      EXPECT_EQ(RowPart(6, 6, c.label.size()), c.label);
      // One cell more than the note is compared, so leftovers directly behind it would fail the
      // test. The same trailing blank is used in many checks here.
      EXPECT_EQ(RowPart(6, c.output_column, c.note.size() + 1), c.note + " ");
      EXPECT_EQ(RowPart(9, 6, 17), "Database File  1:");
      EXPECT_EQ(RowPart(9, 24, 36), "   [INDEX.MME in current directory] ");
      // With one entry in the list, the second row has no label yet.
      EXPECT_EQ(RowPart(10, 6, 17), std::string(17, ' '));
      EXPECT_EQ(RowPart(20, 6, 67),
                "(use arrows/TAB/Backspace/Home/End/PG UP/PG DN/INS/DEL to "
                "navigate)");
      EXPECT_EQ(RowPart(21, 4, 72),
                "Once the filespecs are correct, Press <F5> to Continue with "
                "the program.");
      // Column 42 is the "<" of "<F5>": the text starts in column 4 and 38 characters come before
      // it.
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

// Keys on a grid of one database and an output folder, and what the
// parameter file holds after Esc.
TEST(PathScreenTest, EditingAFieldStoresItWhenTheFieldIsLeft) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    std::string output, entry1;
  } cases[] = {
      {"typing replaces the loaded text, upper case, backslash added",
       {kDown, "x:\\d02", kDown},
       "X:\\OUT\\",
       "X:\\D02\\"},
      {"Backspace keeps the text and removes its last characters",
       {kDown, kBackspace, kBackspace, kBackspace, "02", kDown},
       "X:\\OUT\\",
       "X:\\D02\\"},
      {"a lone backslash stores an empty entry",
       {kDown, "\\", kDown},
       "X:\\OUT\\",
       ""},
      {".\\ is the current directory",
       {kDown, ".\\", kDown},
       "X:\\OUT\\",
       ".\\"},
      {"Esc does not store the field being edited",
       {kDown, "x:\\d02"},
       "X:\\OUT\\",
       "X:\\D01\\"},
      {"the output field is edited the same way",
       {"x:\\d02", kDown},
       "X:\\D02\\",
       "X:\\D01\\"},
      {"code page letters and signs above 124 are text",
       {"}", "\x81", "~", "\xE9", "a", kDown},
       "}\x81~\xE9"
       "A\\",
       "X:\\D01\\"},
      {"a database path holds 51 typed characters",
       {kDown, std::string(55, 'B'), kDown},
       "X:\\OUT\\",
       std::string(51, 'B') + "\\"},
      {"Insert empties the output field, which the check makes .\\",
       {kInsert},
       ".\\",
       "X:\\D01\\"},
      {"Delete on the output field", {kDelete}, ".\\", "X:\\D01\\"},
  };
  for (const Case& c : cases) {
    Folder folder;
    MakeDatabases(folder.dir, 2);
    folder.dir.MakeDirectory("OUT");
    folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, "X:\\OUT\\",
                                                   {"X:\\D01\\"}));
    std::vector<std::string> keys;
    for (const std::string& key : c.keys) {
      // A key that starts with a zero byte is one key of several bytes and must stay whole. Other
      // strings longer than one character are text, so "x:\d02" becomes six keys, while single
      // characters such as "\" go through unchanged.
      if (key.size() > 1 && key[0] != '\0') {
        for (char ch : key) keys.push_back(std::string(1, ch));
      } else {
        keys.push_back(key);
      }
    }
    std::vector<std::string> lines = RunRbrx(folder, keys);
    // Eight options, one output path and 90 entries make 99 lines. The check is fatal because the
    // next two index into the vector.
    ASSERT_EQ(lines.size(), 99u) << c.what;
    EXPECT_EQ(lines[kRbrxOutputLine], c.output) << c.what;
    EXPECT_EQ(lines[kRbrxFirstEntry], c.entry1) << c.what;
  }
}

TEST(PathScreenTest, TypedLettersShowAndStoreInUpperCase) {
  ScratchDirectory dir;
  // The folder is lower case on disk while the program stores C:\MM\. The move to the second row
  // below therefore also shows that the mapped drive finds a folder whatever its case.
  dir.Write("cdrive/mm/INDEX.MME", testing_support::TwoRecordIndex());
  ScopedDrive drive('C', dir.path() + "/cdrive");
  ProgramRun run(catclean::RbrxProfile());
  run.Key(" ").Key(kDown).Type("c:\\m").Check([] {
    EXPECT_EQ(RowPart(9, 24, 5), "C:\\M ");
    // The note for an empty first entry is 47 cells wide from column 24, so column 59 lies within
    // it, far behind the four typed characters. A letter would remain here if typing cleared no
    // more than the cells it fills.
    EXPECT_EQ(RowPart(9, 24 + 35, 1), " ");  // the note is blanked
  });
  // Leaving the field is what adds the backslash. The path is valid, so the cursor goes on to the
  // second row, whose label appears as it gets there.
  run.Type("m").Key(kDown).Check([] {
    EXPECT_EQ(RowPart(9, 24, 7), "C:\\MM\\ ");
    EXPECT_EQ(RowPart(10, 6, 17), "Database File  2:");
    EXPECT_EQ(shell::State().current_row, 2);
  });
  run.Key(kEsc);
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(CrLfLines(dir.Read("RBRX.PRM"))[kRbrxFirstEntry], "C:\\MM\\");
}

TEST(PathScreenTest, BackspaceKeepsTheTextAndWipesItsLastCharacter) {
  Folder folder;
  std::vector<std::string> db = MakeDatabases(folder.dir, 1);
  folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\", db));
  RunRbrx(folder, {kDown, kBackspace, kBackspace}, [] {
    EXPECT_EQ(RowPart(9, 24, 6), "X:\\D0 ");
    EXPECT_EQ(shell::State().edit_buffer, "X:\\D0");
    EXPECT_EQ(shell::State().cursor_column, 29);
  });
}

// Paths from a hand-edited file that are longer than their fields: they
// show clipped, wrap over nothing, and keep the cursor on the field.
TEST(PathScreenTest, OverlongPathsStayInTheirFields) {
  Folder folder;
  // With "X:\" in front and "\" behind, 86 characters make a path of 90, longer than either field.
  // Both folders are really created, so no mark is drawn over the clipped text.
  const std::string output_name(86, 'O');
  const std::string database_name(86, 'A');
  folder.dir.MakeDirectory(output_name);
  folder.dir.Write(database_name + "/INDEX.MME",
                   testing_support::TwoRecordIndex());
  std::vector<std::string> db = MakeDatabases(folder.dir, 1);
  const std::string output = "X:\\" + output_name + "\\";
  const std::string entry = "X:\\" + database_name + "\\";
  ASSERT_EQ(entry.size(), 90u);
  folder.dir.Write("RBRX.PRM",
                   ParameterFileText(kRbrxOptions, output, {entry, db[0]}));
  const std::string border = RowPart(8, 77, 1);
  ProgramRun run(catclean::RbrxProfile());
  run.Key(" ").Check([&] {
    // Both fields end in column 76: the output field has 51 cells from column 26, a database field
    // 53 cells from column 24.
    EXPECT_EQ(RowPart(6, 26, 51), output.substr(0, 51));
    EXPECT_EQ(RowPart(9, 24, 53), entry.substr(0, 53));
    for (int row : {6, 9, 10}) {
      // Row 11 has no entry, so its last four columns show the frame as it should be. Text running
      // past column 76 would make one of the other rows differ from it.
      EXPECT_EQ(RowPart(row, 77, 4), RowPart(11, 77, 4)) << row;
    }
    // Text wrapped from the overlong entry in row 9 would land at the start of this row, so the
    // second entry has to stand here unharmed.
    EXPECT_EQ(RowPart(10, 6, 26), "Database File  2: X:\\D01\\ ");
    EXPECT_EQ(shell::State().cursor_column, 76);
  });
  run.Key(kDown).Check([&] {
    EXPECT_EQ(shell::State().cursor_row, 9);
    EXPECT_EQ(shell::State().cursor_column, 76);
  });
  // Backspace takes the last character of the whole text; a typed one
  // finds no room.
  run.Key(kBackspace).Key(kBackspace).Type("Z").Check([&] {
    // Two Backspaces take the 90 characters down to 88. That is still more than the field accepts
    // from the keyboard, so the "Z" is dropped.
    EXPECT_EQ(shell::State().edit_buffer, entry.substr(0, 88));
    // The cursor's cell, column 76, blinks over the last character shown.
    EXPECT_EQ(RowPart(9, 24, 52), entry.substr(0, 52));
    EXPECT_EQ(RowPart(9, 77, 1), RowPart(11, 77, 1));
    EXPECT_EQ(shell::State().cursor_column, 76);
  });
  run.Key(kEsc);
  ASSERT_TRUE(run.Run());
  std::vector<std::string> lines = CrLfLines(folder.dir.Read("RBRX.PRM"));
  // The stored paths keep their full length although the screen clips them. Esc also discards the
  // shortened edit buffer, so the entry comes back with all its 90 characters.
  EXPECT_EQ(lines[kRbrxOutputLine], output);
  EXPECT_EQ(lines[kRbrxFirstEntry], entry);
}

TEST(PathScreenTest, TheCurrentDirectoryShowsAsAnEmptyFieldWithANote) {
  Folder folder;
  folder.dir.Write("INDEX.MME", testing_support::TwoRecordIndex());
  // The first entry starts as X:\D01\, so the ".\" found in the file at the end comes from the
  // typing and not from the loaded text.
  std::vector<std::string> db = MakeDatabases(folder.dir, 1);
  folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\", db));
  std::vector<std::string> lines =
      RunRbrx(folder, {kDown, ".", "\\", kDown}, [] {
        EXPECT_EQ(RowPart(9, 24, 36), "   [INDEX.MME in current directory] ");
      });
  EXPECT_EQ(lines[kRbrxFirstEntry], ".\\");
}

TEST(PathScreenTest, F5WithAMissingOutputDirectoryIsRefused) {
  struct Case {
    const shell::ProgramProfile& profile;
    // Marks are set against the right edge and end in column 75: 16 characters from column 60, or
    // 17 from column 59 where TWNL puts a blank in front. The index, duplicate and permission
    // marks in the tests below end there too.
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
    // The programs differ in their number of options, and the output path follows directly after
    // them. Its line in the file therefore equals option_count, which is also the index used after
    // the run.
    std::vector<std::string> options(c.profile.option_count, "N");
    folder.dir.Write(name, ParameterFileText(options, "X:\\NOPE\\", {".\\"}));
    ProgramRun run(c.profile);
    run.Key(" ").Key(kF5).Check([&] {
      EXPECT_EQ(RowPart(3, 6, sizeof kRefusal - 1), kRefusal);
      EXPECT_EQ(Foreground(3, 6), 31);
      EXPECT_EQ(RowPart(6, c.mark_column, c.mark.size() + 1), c.mark + " ");
      EXPECT_EQ(Foreground(6, 70), 31);
      EXPECT_EQ(shell::State().current_window, shell::Window::kOutput);
      EXPECT_EQ(shell::State().cursor_row, 6);
    });
    // The first typed character wipes the refusal line.
    run.Key("Q").Check(
        [] { EXPECT_EQ(RowPart(3, 6, 20), std::string(20, ' ')); });
    run.Key(kEsc);
    ASSERT_TRUE(run.Run());
    // The "Q" was never stored, because Esc leaves the field without saving it. The path that F5
    // refused is still written back, so the user can correct it on the next run.
    EXPECT_EQ(CrLfLines(folder.dir.Read(name))[c.profile.option_count],
              "X:\\NOPE\\");
  }
}

TEST(PathScreenTest, F5WithAnEmptyListAndNoIndexMarksTheCurrentDirectory) {
  Folder folder;
  folder.dir.MakeDirectory("EMPTY");
  // F5 fills the empty list with the current directory before checking it. There is no index
  // there, so the program refuses to go on and puts the cursor into the database window.
  std::vector<std::string> lines = RunRbrx(folder, {kF5}, [] {
    EXPECT_EQ(RowPart(9, 42, 35), "[INDEX.MME not found in this path] ");
    EXPECT_EQ(RowPart(3, 6, sizeof kRefusal - 1), kRefusal);
    EXPECT_EQ(shell::State().current_window, shell::Window::kDatabase);
    EXPECT_EQ(shell::State().current_row, 1);
  });
  // The default entry is kept in the file even though its check failed.
  EXPECT_EQ(lines[kRbrxFirstEntry], ".\\");
  EXPECT_EQ(folder.dir.List(), (std::vector<std::string>{"EMPTY", "RBRX.PRM"}));
}

TEST(PathScreenTest, AnEmptyFirstEntryAsksForALocation) {
  Folder folder;
  RunRbrx(folder, {}, [] {
    // Without F5 nothing is filled in: the first entry stays empty and the field shows this
    // request, unlike in the test before.
    EXPECT_EQ(RowPart(9, 24, 47),
              " [Please enter at least one database location] ");
  });
}

TEST(PathScreenTest, ADirectoryWithoutIndexIsMarkedAndKeepsTheCursor) {
  Folder folder;
  folder.dir.MakeDirectory("EMPTY");
  folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\", {}));
  std::vector<std::string> lines = RunRbrx(
      folder, {kDown, "X", ":", "\\", "E", "M", "P", "T", "Y", kDown}, [] {
        // The text has been stored with its backslash before the check marks it, so a faulty path
        // is not lost.
        EXPECT_EQ(RowPart(9, 24, 9), "X:\\EMPTY\\");
        EXPECT_EQ(RowPart(9, 42, 34), "[INDEX.MME not found in this path]");
        // Down does not leave a faulty entry that was just typed. The refusal line stays blank, as
        // in this test nobody has pressed F5.
        EXPECT_EQ(shell::State().current_row, 1);
        EXPECT_EQ(RowPart(3, 6, 10), std::string(10, ' '));
      });
  EXPECT_EQ(lines[kRbrxFirstEntry], "X:\\EMPTY\\");
  // The check looks into the folder and must not leave a file of its own there.
  EXPECT_TRUE(folder.dir.List("EMPTY").empty());
}

// Entries that reach one folder under different names are duplicates too:
// see the database selection tests.
TEST(PathScreenTest, DuplicatesAreMarked) {
  Folder folder;
  folder.dir.Write("INDEX.MME", testing_support::TwoRecordIndex());
  std::vector<std::string> db = MakeDatabases(folder.dir, 1);
  folder.dir.Write("RBRX.PRM",
                   ParameterFileText(kRbrxOptions, ".\\", {db[0], db[0]}));
  RunRbrx(folder, {kF5}, [] {
    // Both copies are marked, not just the later one, and the cursor goes to the first of them.
    EXPECT_EQ(RowPart(9, 60, 16), "[Duplicate Path]");
    EXPECT_EQ(RowPart(10, 60, 16), "[Duplicate Path]");
    EXPECT_EQ(RowPart(3, 6, sizeof kRefusal - 1), kRefusal);
    EXPECT_EQ(shell::State().current_row, 1);
  });
}

TEST(PathScreenTest, DeleteOnAGapClosesAllGapsInOrder) {
  Folder folder;
  std::vector<std::string> db = MakeDatabases(folder.dir, 3);
  // Entries 1, 3 and 12 are filled. The last one lies on the second page, as a page holds ten, so
  // closing the gaps has to reach beyond the page on screen.
  std::vector<std::string> entries(12);
  entries[0] = db[0];
  entries[2] = db[1];
  entries[11] = db[2];
  folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\", entries));
  std::vector<std::string> lines = RunRbrx(folder, {kDown, kDown, kDelete}, [] {
    // The cursor stays on entry 2, which now holds the former third entry; the former twelfth has
    // become the third and gets a label.
    EXPECT_EQ(shell::State().current_row, 2);
    EXPECT_EQ(RowPart(11, 6, 17), "Database File  3:");
  });
  EXPECT_EQ(Entries(lines), Padded({db[0], db[1], db[2]}));
}

TEST(PathScreenTest, DeleteRemovesTheEntryAndClosesTheGap) {
  Folder folder;
  std::vector<std::string> db = MakeDatabases(folder.dir, 3);
  folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\", db));
  std::vector<std::string> lines = RunRbrx(folder, {kDown, kDown, kDelete});
  // Here the cursor is on a filled entry: the second database goes and the third takes its place,
  // with no gap between them.
  EXPECT_EQ(Entries(lines), Padded({db[0], db[2]}));
}

TEST(PathScreenTest, InsertOpensAnEntryAndShiftsTheRestDown) {
  Folder folder;
  std::vector<std::string> db = MakeDatabases(folder.dir, 25);
  folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\", db));
  std::vector<std::string> lines =
      RunRbrx(folder, {kPageDown, kDown, kDown, kDown, kDown, kInsert}, [] {
        EXPECT_EQ(shell::State().current_page, 2);
        EXPECT_EQ(shell::State().current_row, 4);
        EXPECT_EQ(RowPart(12, 6, 17), "Database File 14:");
        EXPECT_EQ(RowPart(12, 24, 6), "      ");
      });
  // The 13 entries before the cursor stay where they are, an empty one follows, and the other 12
  // move down by one, the last from 25 to 26.
  std::vector<std::string> expected(db.begin(), db.begin() + 13);
  expected.push_back("");
  expected.insert(expected.end(), db.begin() + 13, db.end());
  EXPECT_EQ(Entries(lines), Padded(expected));
}

TEST(PathScreenTest, InsertOnAFullGridLosesTheLastEntry) {
  Folder folder;
  std::vector<std::string> entries;
  for (int k = 1; k <= 90; ++k)
    entries.push_back("Q" + std::to_string(k) + "\\");
  folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\", entries));
  std::vector<std::string> lines = RunRbrx(folder, {kDown, kInsert});
  std::vector<std::string> expected = {""};
  expected.insert(expected.end(), entries.begin(), entries.end() - 1);
  EXPECT_EQ(Entries(lines), expected);
}

// Cursor moves and paging over a list of `count` databases.
TEST(PathScreenTest, MovesAndPaging) {
  struct Case {
    const char* what;
    // The databases that exist and are listed. With 12 of them the last is on page 2, row 2. With
    // 4, five Downs from the output field reach the empty row 5 and the sixth wraps to row 1.
    int count;
    std::vector<std::string> keys;
    // Page Down keeps the window: pressed in the output field, it changes the page of the list
    // while the cursor stays in that field. End and Home move into the database window.
    shell::Window window;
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

TEST(PathScreenTest, TheWindowGrowsByOneLabelledRow) {
  Folder folder;
  std::vector<std::string> db = MakeDatabases(folder.dir, 10);
  // Ten folders exist but the file lists four, so the window starts with four labelled rows.
  folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\",
                                                 {db.begin(), db.begin() + 4}));
  ProgramRun run(catclean::RbrxProfile());
  run.Key(" ").Key(kDown).Check([] {
    EXPECT_EQ(RowPart(12, 6, 17), "Database File  4:");
    EXPECT_EQ(RowPart(13, 6, 17), std::string(17, ' '));
  });
  // These four Downs take the cursor from row 1 to the empty row 5. Its label appears when the
  // cursor gets there, while row 6 stays blank.
  run.Key(kDown).Key(kDown).Key(kDown).Key(kDown).Check([] {
    EXPECT_EQ(RowPart(13, 6, 17), "Database File  5:");
    EXPECT_EQ(RowPart(14, 6, 17), std::string(17, ' '));
  });
  run.Key(kEsc);
  ASSERT_TRUE(run.Run());

  // The first run has ended, so the file can be replaced. With all ten entries of page 1 filled,
  // Page Down opens page 2 with one labelled row.
  folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\", db));
  RunRbrx(folder, {kPageDown}, [] {
    EXPECT_EQ(RowPart(9, 6, 17), "Database File 11:");
    EXPECT_EQ(RowPart(10, 6, 17), std::string(17, ' '));
  });
}

TEST(PathScreenTest, AFaultyTenthEntryLeavesTheKeysWorking) {
  Folder folder;
  std::vector<std::string> db = MakeDatabases(folder.dir, 9);
  db.push_back("X:\\NOPE\\");
  folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\", db));
  ProgramRun run(catclean::RbrxProfile());
  // Entry 10 stands in screen row 8 + 10 = 18 and is marked as soon as the screen opens.
  run.Key(" ").Check(
      [] { EXPECT_EQ(RowPart(18, 60, 16), "[Path not found]"); });
  run.Key(kDown).Key(kDown).Key(kDown).Check(
      [] { EXPECT_EQ(shell::State().current_row, 3); });
  // A faulty path still counts as a filled entry, so page 1 is full and page 2 may open.
  run.Key(kPageDown).Check([] {
    EXPECT_EQ(shell::State().current_page, 2);
    EXPECT_EQ(RowPart(9, 6, 17), "Database File 11:");
  });
  run.Key(kEsc);
  ASSERT_TRUE(run.Run());
}

TEST(PathScreenTest, F9SetsTheDefaultPaths) {
  for (bool index_here : {true, false}) {
    Folder folder;
    if (index_here) {
      folder.dir.Write("INDEX.MME", testing_support::TwoRecordIndex());
    }
    std::vector<std::string> db = MakeDatabases(folder.dir, 12);
    folder.dir.MakeDirectory("OUT");
    folder.dir.Write("RBRX.PRM",
                     ParameterFileText(kRbrxOptions, "X:\\OUT\\", db));
    // End first takes the cursor to page 2, row 2, so the checks show that F9 resets window, page
    // and row as well as the paths.
    std::vector<std::string> lines = RunRbrx(folder, {kEnd, kF9}, [] {
      const shell::ShellState& s = shell::State();
      EXPECT_EQ(s.current_window, shell::Window::kOutput);
      EXPECT_EQ(s.current_page, 1);
      EXPECT_EQ(s.current_row, 1);
    });
    EXPECT_EQ(lines[kRbrxOutputLine], ".\\");
    // All twelve databases are dropped, although their folders exist. The current directory takes
    // their place if it holds an index; otherwise the list is left empty.
    EXPECT_EQ(Entries(lines), Padded({index_here ? ".\\" : ""}));
  }
}

TEST(PathScreenTest, F3NamesTheOtherWindowInTheLegend) {
  Folder folder;
  folder.dir.Write("INDEX.MME", testing_support::TwoRecordIndex());
  RunRbrx(folder, {kF3}, [] {
    // The legend names the window F3 would go to next. The cursor is now in the database window,
    // so it offers the output window.
    EXPECT_EQ(ProgramRun::TrimmedRow(25),
              "  <ESC>=Abort  <F1>=Help  <F3>=Output Window  "
              "<F5>=Parameters  <F9>=Defaults");
  });
}

TEST(PathScreenTest, HelpPageThenBackOrEsc) {
  Folder folder;
  folder.dir.Write("INDEX.MME", testing_support::TwoRecordIndex());
  folder.dir.MakeDirectory("OUT");
  ProgramRun run(sorter::OrdlProfile());
  run.Key(" ").Key(kF1).Check([] {
    EXPECT_EQ(ProgramRun::TrimmedRow(4),
              "Before Ordelle can begin sorting recipes you need to specify "
              "what your");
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
  // Any key but Esc returns from the help page to the path screen.
  run.Key(" ").Check([] {
    EXPECT_EQ(RowPart(4, 6, 47),
              "Please enter the paths for the following Files:");
  });
  // F1 stores the field first; Esc at the help prompt ends the program.
  run.Type("x:\\out").Key(kF1).Key(kEsc);
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(CrLfLines(folder.dir.Read("ORDL.PRM"))[7], "X:\\OUT\\");
  EXPECT_NE(ProgramRun::Row(5).find("ORDL has been active for"),
            std::string::npos);
}

TEST(PathScreenTest, AnOutputDirectoryThatCannotBeWrittenIsMarked) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  Folder folder;
  folder.dir.Write("INDEX.MME", testing_support::TwoRecordIndex());
  folder.dir.MakeDirectory("RO");
  // Takes the write permission away and leaves the folder readable, so it is found but cannot be
  // written to.
  chmod((folder.dir.path() + "/RO").c_str(), 0555);
  folder.dir.Write("RBRX.PRM",
                   ParameterFileText(kRbrxOptions, "X:\\RO\\", {".\\"}));
  // No key is needed: the checks already run when the path screen opens.
  RunRbrx(folder, {},
          [] { EXPECT_EQ(RowPart(6, 57, 19), "[Permission denied]"); });
  chmod((folder.dir.path() + "/RO").c_str(), 0755);
}

}  // namespace
