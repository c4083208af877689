// The edit loop of the path screen through whole program runs: typing in
// a field and leaving it, upper case, Backspace, F9, and keys that keep
// working after a faulty entry.
#include <gtest/gtest.h>

#include "tests/programs/path_screen_test_support.h"

namespace path_screen_testing {
namespace {

// Keys on a grid of one database and an output folder, and what the
// parameter file holds after Esc.
TEST(PathEditTest, EditingAFieldStoresItWhenTheFieldIsLeft) {
  struct Case {
    const char* what;
    // A longer string stands for typed text and is split into single characters below; special
    // keys are given by their constants.
    std::vector<std::string> keys;
    // What the file must hold afterwards, not what the screen shows: entry1 is the first database
    // line, and an empty string means that the entry was cleared.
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
      // Text is sent one character at a time, but a string that begins with a NUL is a single key
      // code and must stay whole, or its second byte would arrive as a typed letter.
      if (key.size() > 1 && key[0] != '\0') {
        for (char ch : key) keys.push_back(std::string(1, ch));
      } else {
        keys.push_back(key);
      }
    }
    std::vector<std::string> lines = RunRbrx(folder, keys);
    // 8 option lines, 1 output line and 90 entries make 99. Asserted before the indexing below,
    // which would otherwise read past a short file.
    ASSERT_EQ(lines.size(), 99u) << c.what;
    EXPECT_EQ(lines[kRbrxOutputLine], c.output) << c.what;
    EXPECT_EQ(lines[kRbrxFirstEntry], c.entry1) << c.what;
  }
}

TEST(PathEditTest, TypedLettersShowAndStoreInUpperCase) {
  ScratchDirectory dir;
  dir.Write("cdrive/mm/INDEX.MME", testing_support::TwoRecordIndex());
  ScopedDrive drive('C', dir.path() + "/cdrive");
  ProgramRun run(catclean::RbrxProfile());
  run.Key(" ").Key(kDown).Type("c:\\m").Check([] {
    EXPECT_EQ(RowPart(9, 24, 5), "C:\\M ");
    // With no index in the current directory the field starts with the request for at least one
    // database location. Column 59 falls on the last letter of "database" in that note, so a blank
    // there shows that the whole note went and not just the cells under the typed text.
    EXPECT_EQ(RowPart(9, 24 + 35, 1), " ");  // the note is blanked
  });
  run.Type("m").Key(kDown).Check([] {
    EXPECT_EQ(RowPart(9, 24, 7), "C:\\MM\\ ");
    EXPECT_EQ(RowPart(10, 6, 17), "Database File  2:");
    EXPECT_EQ(shell::State().current_row, 2);
  });
  run.Key(kEsc);
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(CrLfLines(dir.Read("RBRX.PRM"))[kRbrxFirstEntry], "C:\\MM\\");
}

TEST(PathEditTest, BackspaceKeepsTheTextAndWipesItsLastCharacter) {
  Folder folder;
  std::vector<std::string> db = MakeDatabases(folder.dir, 1);
  folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\", db));
  RunRbrx(folder, {kDown, kBackspace, kBackspace}, [] {
    EXPECT_EQ(RowPart(9, 24, 6), "X:\\D0 ");
    EXPECT_EQ(shell::State().edit_buffer, "X:\\D0");
    EXPECT_EQ(shell::State().cursor_column, 29);
  });
}

TEST(PathEditTest, AFaultyTenthEntryLeavesTheKeysWorking) {
  Folder folder;
  // Nine good databases and a missing one fill the page, which puts the faulty entry on screen row
  // 8 + 10 = 18.
  std::vector<std::string> db = MakeDatabases(folder.dir, 9);
  db.push_back("X:\\NOPE\\");
  folder.dir.Write("RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\", db));
  ProgramRun run(catclean::RbrxProfile());
  run.Key(" ").Check(
      [] { EXPECT_EQ(RowPart(18, 60, 16), "[Path not found]"); });
  // The first Down leaves the output field for row 1, so three of them end on row 3. The fault
  // further down does not hold the cursor, as it is not in the field being left.
  run.Key(kDown).Key(kDown).Key(kDown).Check(
      [] { EXPECT_EQ(shell::State().current_row, 3); });
  run.Key(kPageDown).Check([] {
    EXPECT_EQ(shell::State().current_page, 2);
    EXPECT_EQ(RowPart(9, 6, 17), "Database File 11:");
  });
  run.Key(kEsc);
  ASSERT_TRUE(run.Run());
}

TEST(PathEditTest, F9SetsTheDefaultPaths) {
  for (bool index_here : {true, false}) {
    Folder folder;
    if (index_here) {
      folder.dir.Write("INDEX.MME", testing_support::TwoRecordIndex());
    }
    std::vector<std::string> db = MakeDatabases(folder.dir, 12);
    folder.dir.MakeDirectory("OUT");
    folder.dir.Write("RBRX.PRM",
                     ParameterFileText(kRbrxOptions, "X:\\OUT\\", db));
    // End first moves to the last of the 12 entries, on page 2. The window, page and row checked
    // afterwards are therefore the work of F9 and not the starting position.
    std::vector<std::string> lines = RunRbrx(folder, {kEnd, kF9}, [] {
      const shell::ShellState& s = shell::State();
      EXPECT_EQ(s.current_window, shell::Window::kOutput);
      EXPECT_EQ(s.current_page, 1);
      EXPECT_EQ(s.current_row, 1);
    });
    EXPECT_EQ(lines[kRbrxOutputLine], ".\\");
    // All twelve saved databases are dropped. The current directory takes the first place only
    // when it holds an index; without one the list becomes empty.
    EXPECT_EQ(Entries(lines), Padded({index_here ? ".\\" : ""}));
  }
}

}  // namespace
}  // namespace path_screen_testing
