// ORDL's parameter screen: the filter list field with its own entry, the
// coupling of options 3 and 4, and the list in the parameter file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/state.h"
#include "sorter/ordl_profile.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_fixtures.h"

namespace {

using testing_support::CrLfLines;
using testing_support::Foreground;
using testing_support::kDown;
using testing_support::kEnd;
using testing_support::kEnter;
using testing_support::kEsc;
using testing_support::kF5;
using testing_support::kF9;
using testing_support::kTab;
using testing_support::kUp;
using testing_support::ParameterFileText;
using testing_support::ProgramRun;
using testing_support::RowPart;
using testing_support::ScratchDirectory;

// The file's lines count from 0 while parameter_set is indexed by option number, so the list is
// parameter_set[7] in the state but element 6 here. The same shift makes lines[2] and lines[3]
// options 3 and 4 further down.
constexpr int kListLine = 6;  // 0-based line of option 7

// The state, the screen and the file all hold the list at its full width of 15, so every expected
// list is padded the same way: "_{}" becomes three characters and twelve spaces. resize would also
// cut a longer text to 15.
std::string List(const std::string& characters) {
  std::string list = characters;
  list.resize(15, ' ');
  return list;
}

// The heading is 47 characters long, so the comparison covers exactly its columns, 6 to 52, and
// ignores the rest of row 4.
bool OnPathScreen() {
  return RowPart(4, 6, 47) == "Please enter the paths for the following Files:";
}

// ORDL.PRM with the given list, the current directory as output and as the
// one database.
ScratchDirectory& Prepare(ScratchDirectory& dir, const std::string& list,
                          const std::string& option3 = "N",
                          const std::string& option4 = "N") {
  // The database path is ".\\", so the index goes to the top of the scratch directory and not into
  // a folder.
  dir.Write("INDEX.MME", testing_support::TwoRecordIndex());
  dir.Write("ORDL.PRM",
            ParameterFileText({"N", "Y", option3, option4, "N", "N", list},
                              ".\\", {".\\"}));
  return dir;
}

// Each case gets its own directory and program, because a run saves its list and would hand it to
// the next case. The result is checked in the state, on the screen and in the saved file, which
// could disagree.
TEST(OrdlParameterScreenTest, ListEntryOnField7) {
  struct Case {
    const char* what;
    std::string before;
    std::vector<std::string> keys;  // after End, on field 7
    // 1 when TAB, Enter or the fifteenth character ended the entry, since the move on from field 7
    // wraps to the first; 6 after the Up key; 7 when the cursor stayed.
    int field;
    std::string list;
  } cases[] = {
      {"underscore, braces and TAB", "", {"_", "{", "}", kTab}, 1, List("_{}")},
      {"fifteen characters end the entry by themselves",
       "",
       {"!", "#", "$", "%", "&", "(", ")", "*", "+", "-", ".", "/", ":", "[",
        "]"},
       1,
       "!#$%&()*+-./:[]"},
      {"a new list replaces the old one", "!!!", {"#", kTab}, 1, List("#")},
      {"Y, N and A leave the list as it was",
       "!!!",
       {"Y", "N", "A"},
       7,
       List("!!!")},
      {"lower-case letters, digits and Esc are ignored in the entry",
       "",
       {"!", "a", "1", kEsc, "#", kTab},
       1,
       List("!#")},
      {"Enter ends the entry like TAB and does not start the run",
       "",
       {"!", kEnter},
       1,
       List("!")},
      {"a cursor key ends the entry and moves", "", {"!", kUp}, 6, List("!")},
      {"a capital Y ends the entry and does nothing else",
       "",
       {"!", "Y"},
       7,
       List("!")},
      {"< is a list character and a key without a meaning here",
       "",
       {"<", "<"},
       7,
       List("<<")},
      {"F9 empties the list", "!!!", {kF9}, 7, List("")},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    Prepare(dir, List(c.before));
    ProgramRun run(sorter::OrdlProfile());
    // F5 changes from the path screen to the parameter screen, where field 1 is current; End then
    // jumps to field 7.
    run.Key(" ").Key(kF5).Key(kEnd);
    for (const std::string& key : c.keys) run.Key(key);
    run.Check([&] {
      EXPECT_EQ(shell::State().current_field, c.field) << c.what;
      EXPECT_EQ(shell::State().parameter_set[7], c.list) << c.what;
      EXPECT_EQ(RowPart(18, 51, 15), c.list) << c.what;
      // The list fills columns 51 to 65. Checking the first and the last catches a redraw that
      // leaves part of it in another colour.
      EXPECT_EQ(Foreground(18, 51), 15) << c.what;
      EXPECT_EQ(Foreground(18, 65), 15) << c.what;
    });
    // An open entry ignores Esc, so a case that left one open would not end its run here.
    run.Key(kEsc);
    ASSERT_TRUE(run.Run()) << c.what;
    EXPECT_EQ(CrLfLines(dir.Read("ORDL.PRM"))[kListLine], c.list) << c.what;
  }
}

// The old list is five "@", so any of them still showing after the first key would mean that the
// entry added to the list and did not replace it.
TEST(OrdlParameterScreenTest, TheEntryShowsTheListAndItsCursor) {
  ScratchDirectory dir;
  Prepare(dir, List("@@@@@"));
  ProgramRun run(sorter::OrdlProfile());
  // Column 50 holds "<", 51 the typed "_", 52 the cursor, which is an underscore too, then
  // thirteen spaces and ">" in column 66.
  run.Key(" ").Key(kF5).Key(kEnd).Key("_").Check([] {
    EXPECT_EQ(RowPart(18, 50, 17), "<__" + std::string(13, ' ') + ">");
  });
  run.Key("{").Check([] { EXPECT_EQ(RowPart(18, 51, 15), "_{_            "); });
  // TAB has to close the entry first, because Esc is ignored inside it.
  run.Key(kTab).Key(kEsc);
  ASSERT_TRUE(run.Run());
}

TEST(OrdlParameterScreenTest, ListCharactersThatAreKeysActAsTheirKeys) {
  // "?" is kept and then goes to the path screen like F5.
  ScratchDirectory dir;
  Prepare(dir, List(""));
  ProgramRun run(sorter::OrdlProfile());
  // "!" opens the entry, so that "?" arrives as a list character and as a key at once.
  run.Key(" ").Key(kF5).Key(kEnd).Key("!").Key("?").Check([] {
    EXPECT_TRUE(OnPathScreen());
    EXPECT_EQ(shell::State().parameter_set[7], List("!?"));
  });
  // ";" is kept and then opens the help page like F1.
  run.Key(kF5).Key("#").Key(";").Check([] {
    // Only the end of the row is trimmed. The ten leading spaces stay and put "<" in column 50,
    // where the parameter screen has it, and the page already shows the new list.
    EXPECT_EQ(ProgramRun::TrimmedRow(18),
              "          Filter out the following characters  : <" +
                  List("#;") + ">");
  });
  run.Key(" ").Key(kEsc);
  ASSERT_TRUE(run.Run());
  // The second entry replaced "!?", so nothing of the first one may reach the file.
  EXPECT_EQ(CrLfLines(dir.Read("ORDL.PRM"))[kListLine], List("#;"));
}

TEST(OrdlParameterScreenTest, AListCharacterOnAnotherFieldIsOnlyAKey) {
  ScratchDirectory dir;
  Prepare(dir, List("!!!"));
  ProgramRun run(sorter::OrdlProfile());
  // One Down leads from field 1 to field 2, where "?" opens the path screen but must not touch the
  // list.
  run.Key(" ").Key(kF5).Key(kDown).Key("?").Check([] {
    EXPECT_TRUE(OnPathScreen());
    EXPECT_EQ(shell::State().parameter_set[7], List("!!!"));
  });
  run.Key(kEsc);
  ASSERT_TRUE(run.Run());
}

TEST(OrdlParameterScreenTest, OptionsThreeAndFourExcludeEachOther) {
  ScratchDirectory dir;
  // Option 4 starts as Y, so that the first Y on field 3 has something to switch off.
  Prepare(dir, List(""), "N", "Y");
  ProgramRun run(sorter::OrdlProfile());
  // Two Downs lead from field 1 to field 3. Y sets option 3, clears option 4 and moves on to field
  // 4, where the next Y is typed.
  run.Key(" ").Key(kF5).Key(kDown).Key(kDown).Key("Y").Check([] {
    EXPECT_EQ(shell::State().parameter_set[3], "Y");
    EXPECT_EQ(shell::State().parameter_set[4], "N");
    EXPECT_EQ(shell::State().current_field, 4);
  });
  // Y on field 4 shows the N of field 3 at once.
  run.Key("Y").Check([] {
    EXPECT_EQ(shell::State().parameter_set[3], "N");
    EXPECT_EQ(shell::State().parameter_set[4], "Y");
    EXPECT_EQ(RowPart(12, 65, 1), "N");
    EXPECT_EQ(RowPart(13, 65, 1), "Y");
  });
  // N on either leaves the other alone.
  run.Key(kUp).Key(kUp).Key("N").Check([] {
    EXPECT_EQ(shell::State().parameter_set[3], "N");
    EXPECT_EQ(shell::State().parameter_set[4], "Y");
  });
  run.Key(kEsc);
  ASSERT_TRUE(run.Run());
  std::vector<std::string> lines = CrLfLines(dir.Read("ORDL.PRM"));
  EXPECT_EQ(lines[2], "N");
  EXPECT_EQ(lines[3], "Y");
}

TEST(OrdlParameterScreenTest, AListWithACommaAndAQuoteSurvivesTheFile) {
  ScratchDirectory dir;
  dir.Write("INDEX.MME", testing_support::TwoRecordIndex());
  // The output path differs from the database path, so a swap or shift of the two lines in the
  // file would show.
  dir.MakeDirectory("OUT");
  dir.Write("ORDL.PRM", ParameterFileText({"N", "Y", "N", "N", "N", "N", ""},
                                          "OUT\\", {".\\"}));
  ProgramRun first(sorter::OrdlProfile());
  // A comma or a quote would break the list if the file were read or written as separated or
  // quoted fields.
  first.Key(" ").Key(kF5).Key(kEnd).Key(",").Key("\"").Key(kTab).Key(kEsc);
  ASSERT_TRUE(first.Run());
  std::string saved = dir.Read("ORDL.PRM");
  std::vector<std::string> lines = CrLfLines(saved);
  EXPECT_EQ(lines[kListLine], List(",\""));
  // Had the comma split the list into two lines, the paths would have moved down by one.
  EXPECT_EQ(lines[7], "OUT\\");
  EXPECT_EQ(lines[8], ".\\");
  EXPECT_EQ(lines.size(), 98u);

  ProgramRun second(sorter::OrdlProfile());
  second.Key(" ").Key(kF5).Key(kEnd).Check([] {
    EXPECT_EQ(RowPart(18, 51, 15), List(",\""));
    EXPECT_EQ(shell::State().output_path, "OUT\\");
  });
  second.Key(kEsc);
  ASSERT_TRUE(second.Run());
  // A run that changes nothing must leave the same bytes, so the list is neither quoted nor
  // trimmed on its way through.
  EXPECT_EQ(dir.Read("ORDL.PRM"), saved);
}

}  // namespace
