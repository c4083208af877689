// The parameter screen through whole program runs: layout, the key table
// with the look-alike keys, F9, help pages, F5 back and forth, Enter.
#include <gtest/gtest.h>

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
using testing_support::Extended;
using testing_support::Foreground;
using testing_support::kBackspace;
using testing_support::kDelete;
using testing_support::kDown;
using testing_support::kEnd;
using testing_support::kEnter;
using testing_support::kEsc;
using testing_support::kF1;
using testing_support::kF5;
using testing_support::kF9;
using testing_support::kHome;
using testing_support::kInsert;
using testing_support::kLeft;
using testing_support::kPageUp;
using testing_support::kRight;
using testing_support::kShiftTab;
using testing_support::kTab;
using testing_support::kUp;
using testing_support::ParameterFileText;
using testing_support::ProgramRun;
using testing_support::RowPart;
using testing_support::ScratchDirectory;

// The option values 1 to N run together, "NYNNNYNN" for a new RBRX file.
std::string Values() {
  // Options count from 1 in parameter_set, as the fields on the screen do. The state belongs to
  // the program being run, so this is meant for use inside a Check.
  std::string values;
  for (int k = 1; k <= shell::Profile().option_count; ++k) {
    values += shell::State().parameter_set[k];
  }
  return values;
}

std::string SavedValues(const ScratchDirectory& dir, const char* file,
                        int count) {
  std::vector<std::string> lines = CrLfLines(dir.Read(file));
  std::string values;
  for (int k = 0; k < count; ++k) values += lines[k];
  return values;
}

// A directory with a recipe index, so the path screen's F5 passes at once.
struct Folder {
  Folder() { dir.Write("INDEX.MME", testing_support::TwoRecordIndex()); }
  ScratchDirectory dir;
};

// Title screen, F5 on the path screen, then `keys`; `check` runs before
// the closing Esc.
void RunToParameters(const shell::ProgramProfile& profile,
                     const std::vector<std::string>& keys,
                     const std::function<void()>& check) {
  // Key and Check only line up the script; Run plays it, so `check` sees the screen and state as
  // they are after the last of `keys`. The closing Esc goes to whatever is showing then, which may
  // be a help prompt.
  ProgramRun run(profile);
  run.Key(" ").Key(kF5);
  for (const std::string& key : keys) run.Key(key);
  run.Check(check).Key(kEsc);
  EXPECT_TRUE(run.Run());
}

TEST(ParameterScreenTest, RbrxLayout) {
  Folder folder;
  RunToParameters(catclean::RbrxProfile(), {}, [] {
    EXPECT_EQ(RowPart(4, 8, 40), "Please fill in the following parameters:");
    EXPECT_EQ(RowPart(5, 8, 47),
              "(use arrows/TAB/Backspace/Home/End to navigate)");
    EXPECT_EQ(Foreground(5, 13), 15);
    // The label starts in column 6 and is 64 wide, so its last three characters, "<N>", fill
    // columns 67 to 69 and the value itself stands in column 68.
    EXPECT_EQ(RowPart(9, 6, 64),
              "Generate and keep a list of recipes with no categories ?   : "
              "<N>");
    EXPECT_EQ(Foreground(9, 6), 7);
    // Only the word "list" is picked out: it follows 20 characters of label from column 6, so it
    // fills columns 26 to 29 and column 30 is back to the normal colour.
    EXPECT_EQ(Foreground(9, 26), 15);  // "list"
    EXPECT_EQ(Foreground(9, 30), 7);
    EXPECT_EQ(RowPart(17, 17, 58),
              "Add category Rx_none to recipes with no categories ? : <N>");
    EXPECT_EQ(RowPart(11, 6, 70), std::string(70, ' '));
    EXPECT_EQ(RowPart(21, 8, 67),
              "Once the parameters are correct, Press <ENTER> to Begin "
              "Processing.");
    EXPECT_EQ(Foreground(21, 47), 31);
    EXPECT_EQ(ProgramRun::TrimmedRow(25),
              " <ESC>=Abort  <F1>=Field Help  <F5>=File Specs  "
              "<F9>=Defaults  <ENTER>=Start");
    // Reads the values off the screen rather than from the state. Fields 1 and 2 are on rows 9 and
    // 10 with the value in column 68; row 11 is blank; fields 3 to 8 are on rows 12 to 17 with the
    // value in column 73.
    std::string column;
    for (int row : {9, 10}) column += RowPart(row, 68, 1);
    for (int row = 12; row <= 17; ++row) column += RowPart(row, 73, 1);
    EXPECT_EQ(column, "NYNNNYNN");
    EXPECT_EQ(shell::State().cursor_row, 9);
    EXPECT_EQ(shell::State().cursor_column, 68);
  });
}

TEST(ParameterScreenTest, OrdlAndTwnlLegendsStartWithTwoBlanks) {
  for (const shell::ProgramProfile* profile :
       {&sorter::OrdlProfile(), &dupfind::TwnlProfile()}) {
    Folder folder;
    RunToParameters(*profile, {}, [] {
      // TrimmedRow drops trailing blanks but keeps leading ones, so the two at the start count.
      // RBRX's legend has just one.
      EXPECT_EQ(ProgramRun::TrimmedRow(25),
                "  <ESC>=Abort  <F1>=Field Help  <F5>=File Specs  "
                "<F9>=Defaults  <ENTER>=Start");
    });
  }
}

// Keys on RBRX's screen from field 1 with a new file's values.
TEST(ParameterScreenTest, KeyTable) {
  // `keys` are pressed from field 1 of a new file, whose values are NYNNNYNN; `field` and `values`
  // are what must hold afterwards. Plain characters can act as special keys because they share the
  // PC keyboard's codes: P is 80 like Down, H is 72 like Up. The rows of next and previous keys
  // make seven moves each, just enough to cross from field 1 to 8 or back, so one key that fails
  // to move shows up.
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    int field;
    std::string values;
  } cases[] = {
      {"Y sets the field and moves on", {"Y"}, 2, "YYNNNYNN"},
      {"lower-case y and n act as capitals", {"y", "n"}, 3, "YNNNNYNN"},
      {"Y on the last field wraps to field 1", {kEnd, "Y"}, 1, "NYNNNYNY"},
      {"Backspace moves back and keeps the value",
       {"Y", kBackspace},
       1,
       "YYNNNYNN"},
      {"Up on field 1 wraps to the last", {kUp}, 8, "NYNNNYNN"},
      {"the next keys",
       {kDown, kRight, kTab, "P", "M", "6", "2"},
       8,
       "NYNNNYNN"},
      {"the previous keys",
       {kEnd, kUp, kLeft, kShiftTab, "H", "K", "8", "4"},
       1,
       "NYNNNYNN"},
      {"G and O go to the first and last field", {"O"}, 8, "NYNNNYNN"},
      {"G after O", {"O", "G"}, 1, "NYNNNYNN"},
      {"Home and End", {kEnd, kHome}, 1, "NYNNNYNN"},
      {"C sets the defaults like F9", {"C"}, 1, "NYNNNNYN"},
      {"F9 sets the defaults, which differ from a new file's",
       {kF9},
       1,
       "NYNNNNYN"},
      {"keys without a meaning here",
       {Extended(60), kInsert, kDelete, "X", kPageUp, "Z", "E"},
       1,
       "NYNNNYNN"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, because the run saves its parameters on leaving and the next
    // case would start from them.
    Folder folder;
    RunToParameters(catclean::RbrxProfile(), c.keys, [&] {
      EXPECT_EQ(shell::State().current_field, c.field) << c.what;
      EXPECT_EQ(Values(), c.values) << c.what;
    });
    // Esc saves too, so the file must agree with the state, even where the keys changed nothing.
    EXPECT_EQ(SavedValues(folder.dir, "RBRX.PRM", 8), c.values) << c.what;
  }
}

// Y first turns field 1 to Y on the screen, so F9 has to redraw it as N as well as change fields 6
// and 7. Checking the state alone would miss values left standing on the screen.
TEST(ParameterScreenTest, F9ShowsTheDefaultsOnScreen) {
  Folder folder;
  RunToParameters(catclean::RbrxProfile(), {"Y", kF9}, [] {
    std::string column;
    for (int row : {9, 10}) column += RowPart(row, 68, 1);
    for (int row = 12; row <= 17; ++row) column += RowPart(row, 73, 1);
    EXPECT_EQ(column, "NYNNNNYN");
  });
}

// The last field is a different one in each program, so End has to follow the profile's own
// fields; ORDL's seventh is the character list and not a Y or N.
TEST(ParameterScreenTest, EndMakesTheLastFieldCurrent) {
  struct Case {
    const shell::ProgramProfile& profile;
    int last;
  } cases[] = {{catclean::RbrxProfile(), 8},
               {sorter::OrdlProfile(), 7},
               {dupfind::TwnlProfile(), 6}};
  for (const Case& c : cases) {
    Folder folder;
    RunToParameters(c.profile, {kEnd},
                    [&] { EXPECT_EQ(shell::State().current_field, c.last); });
  }
}

TEST(ParameterScreenTest, QuestionMarkAndF5GoBackToThePathScreen) {
  // The character "?" has code 63, the same as F5 on a PC keyboard, and must act like it here.
  for (const std::string& key : {std::string("?"), kF5}) {
    Folder folder;
    ProgramRun run(dupfind::TwnlProfile());
    run.Key(" ").Key(kF5).Key(kDown).Key(kDown).Key("Y").Key(key).Check([] {
      EXPECT_EQ(RowPart(4, 6, 47),
                "Please enter the paths for the following Files:");
    });
    // Two Downs lead to field 3, where Y sets the value and moves on to field 4. Both the current
    // field and the new value must survive the trip to the path screen and back.
    run.Key(kF5).Check([] {
      EXPECT_EQ(shell::State().current_field, 4);
      EXPECT_EQ(RowPart(13, 11, 56),
                "Ignore special characters ... such as !@#$%^&*() ? : <Y>");
    });
    run.Key(kEsc);
    ASSERT_TRUE(run.Run());
  }
}

TEST(ParameterScreenTest, HelpPages) {
  // `keys` lead from field 1 to the field whose help is wanted: two Downs and ";" open field 3,
  // with ";" standing in for F1. `row` is where the repeated label stands, and an empty string in
  // `lines` is a blank row that must be blank.
  struct Case {
    const shell::ProgramProfile& profile;
    std::vector<std::string> keys;
    int row;
    std::vector<std::string> lines;  // from `row` on, without trailing blanks
  } cases[] = {
      {catclean::RbrxProfile(),
       {kF1},
       9,
       {"     Generate and keep a list of recipes with no categories ?   : <N>",
        "",
        "   This option determines whether or not a list of your recipe titles",
        "  that contain no categories (or Rx_none) will be saved to disk. If "
        "Y is",
        "  specified, then a report will be saved in .\\NOCAT.TXT.", "",
        "   Set this to N if you do not want to retain a sorted list of recipe "
        "titles."}},
      {catclean::RbrxProfile(),
       {kDown, kDown, ";"},
       12,
       {"                Enable title match feature ?                         "
        ": <N>",
        "",
        "   If set to Y then any categories which are on your category table "
        "and in",
        "   the recipe title will be added to that recipe. For example if "
        "Chocolate Cake",
        "   was the recipe title and the table contained the category cakes "
        "then cakes",
        "   would be added as a category of this recipe.", "",
        "   Warning: This option uses fuzzy logic so it is possible to have "
        "pancakes",
        "       categorized as cakes!"}},
      {sorter::OrdlProfile(),
       {kDown, kF1},
       10,
       {"       Sort your recipe database(s) ?                 : <Y>", "",
        "   This option determines whether or not your datbases will be "
        "physically",
        "   sorted. A backup is always saved as INDEX.BAK.", "",
        "   Set this to N if you do not want to sort your database(s)."}},
      {sorter::OrdlProfile(),
       {kEnd, kF1},
       18,
       {"          Filter out the following characters  : <               >",
        "",
        "    You may want to remove odd characters from your recipe titles, "
        "such as",
        "    _ { }\" etc. Any characters within the <> will be removed from "
        "your titles.",
        "    No letters or numbers are accepted here to prevent accidental "
        "removals."}},
      {dupfind::TwnlProfile(),
       {kF1},
       10,
       {"       Generate and keep a sorted list of recipes ?     : <N>", "",
        "   This option determines whether or not a sorted list of your recipe",
        "   titles will be saved to disk. If Y is specified,then a report will",
        "   be saved in .\\TITLES.TXT.", "",
        "   Set this to N if you do not want to retain a sorted list of recipe "
        "titles."}},
      {dupfind::TwnlProfile(),
       {kEnd, kUp, kF1},
       15,
       {"          Include subset matches which start the same ?      : <N>",
        "",
        "   Setting this option to Y will cause the duplicate checking "
        "routine to treat",
        "   titles which start the same and are contained within each other "
        "to be",
        "   considered duplicate. For example:", "",
        "     Baked Beans,Baked Beans with Bacon,Baked Beans II,Baked Beans "
        "2"}},
  };
  for (const Case& c : cases) {
    Folder folder;
    ProgramRun run(c.profile);
    run.Key(" ").Key(kF5);
    for (const std::string& key : c.keys) run.Key(key);
    // The lambda keeps a reference to `c`, which is sound because Run plays it before this turn of
    // the loop ends.
    run.Check([&] {
      for (size_t i = 0; i < c.lines.size(); ++i) {
        EXPECT_EQ(ProgramRun::TrimmedRow(c.row + static_cast<int>(i)),
                  c.lines[i])
            << c.profile.program_code << " row " << c.row + i;
      }
      // The prompt is on row 24 whatever the length of the help text, so it is checked apart from
      // the rows above.
      EXPECT_EQ(RowPart(24, 18, 52),
                "Press any key to continue or <ESCAPE> to abort . . .");
    });
    // Any key returns to the screen, drawn anew.
    run.Key(" ").Check([] {
      EXPECT_EQ(RowPart(4, 8, 40), "Please fill in the following parameters:");
    });
    // After the any-key return the program is on the parameter screen again, so this Esc ends the
    // run from there.
    run.Key(kEsc);
    ASSERT_TRUE(run.Run());
  }
}

TEST(ParameterScreenTest, HelpPageColours) {
  Folder folder;
  RunToParameters(catclean::RbrxProfile(), {kF1}, [] {
    EXPECT_EQ(Foreground(9, 6), 15);
    EXPECT_EQ(Foreground(11, 4), 7);
    EXPECT_EQ(Foreground(13, 44), 7);
    // The name .\NOCAT.TXT has 11 characters and starts in column 45, so it ends in column 55. The
    // columns on either side are checked to show that the bright colour covers the name and
    // nothing more.
    EXPECT_EQ(Foreground(13, 45), 15);  // the OutputPath and file name
    EXPECT_EQ(Foreground(13, 55), 15);
    EXPECT_EQ(Foreground(13, 56), 7);  // "."
  });
}

// Esc at the prompt ends the whole program instead of closing the page. The Y typed into field 1
// before help was opened must still reach the file.
TEST(ParameterScreenTest, EscAtAHelpPromptEndsWithTheParametersSaved) {
  Folder folder;
  ProgramRun run(catclean::RbrxProfile());
  run.Key(" ").Key(kF5).Key("Y").Key(kF1).Key(kEsc);
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(SavedValues(folder.dir, "RBRX.PRM", 8), "YYNNNYNN");
  EXPECT_NE(ProgramRun::Row(5).find("RBRX has been active for"),
            std::string::npos);
}

// A hand-edited file can hold longer values than a field: each shows
// clipped to its field, its label's ">" stays, the help page shows it
// whole, and it is saved back as it was unless Y or N replaced it.
TEST(ParameterScreenTest, OverlongValuesStayInTheirFields) {
  Folder folder;
  // Field 1 holds "YES" and field 3 "NO WAY". The first is only looked at and the second is later
  // overwritten, which covers both ways a long value can be saved.
  folder.dir.Write("RBRX.PRM", ParameterFileText({"YES", "N", "NO WAY", "N",
                                                  "N", "N", "N", "N"},
                                                 ".\\", {".\\"}));
  ProgramRun run(catclean::RbrxProfile());
  run.Key(" ").Key(kF5).Check([] {
    // Four columns are read, one more than "<Y>" needs, so that the rest of "YES" running over the
    // ">" or past it would show.
    EXPECT_EQ(RowPart(9, 67, 4), "<Y> ");
    EXPECT_EQ(RowPart(12, 72, 4), "<N> ");
    // other_text holds the current field's value cut to the width of the field, while the full
    // "YES" stays in the parameters.
    EXPECT_EQ(shell::State().other_text, "Y");
    EXPECT_EQ(shell::State().cursor_column, 68);
  });
  // Leaving the first field puts its clipped value back.
  run.Key(kDown).Check([] { EXPECT_EQ(RowPart(9, 67, 4), "<Y> "); });
  run.Key(kDown).Check([] { EXPECT_EQ(shell::State().other_text, "N"); });
  // Two Ups go from field 3 back to field 1, whose help page has room for the value uncut.
  run.Key(kUp).Key(kUp).Key(kF1).Check([] {
    EXPECT_EQ(ProgramRun::TrimmedRow(9),
              "     Generate and keep a list of recipes with no categories ?"
              "   : <YES>");
  });
  // The blank closes the help page, two Downs reach field 3 again, and Y replaces "NO WAY" before
  // Esc saves.
  run.Key(" ").Key(kDown).Key(kDown).Key("Y").Key(kEsc);
  ASSERT_TRUE(run.Run());
  std::vector<std::string> lines = CrLfLines(folder.dir.Read("RBRX.PRM"));
  // Field 1 was shown, left and entered again, yet its value must not be replaced by the clipped
  // "Y".
  EXPECT_EQ(lines[0], "YES");
  EXPECT_EQ(lines[2], "Y");
}

TEST(ParameterScreenTest, AnOverlongCharacterListShowsItsFirstFifteen) {
  Folder folder;
  // These are 18 characters, three more than the field shows; the fifteenth is "{", so "}[]" stays
  // off the screen.
  const std::string list = "!@#$%^&*()_+-={}[]";
  folder.dir.Write(
      "ORDL.PRM",
      ParameterFileText({"N", "Y", "N", "N", "N", "N", list}, ".\\", {".\\"}));
  ProgramRun run(sorter::OrdlProfile());
  run.Key(" ").Key(kF5).Key(kEnd).Check([&list] {
    // The position is read from the state inside the Check, when the screen has been drawn and the
    // field's row and column are set.
    const int row = shell::State().field_row[7];
    const int column = shell::State().field_column[7];
    // Starting one column before the value and reading 15 + 2 characters takes in both brackets,
    // so a list that ran over the ">" would fail.
    EXPECT_EQ(RowPart(row, column - 1, 17), "<" + list.substr(0, 15) + ">");
    EXPECT_EQ(shell::State().other_text, list.substr(0, 15));
  });
  run.Key(kEsc);
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(CrLfLines(folder.dir.Read("ORDL.PRM"))[6], list);
}

TEST(ParameterScreenTest, EnterStartsTheRunWithTheValuesSaved) {
  Folder folder;
  // Nothing listed to do: the run ends at once.
  folder.dir.Write("RBRX.PRM",
                   ParameterFileText({"N", "N", "N", "N", "N", "N", "N", "N"},
                                     ".\\", {".\\"}));
  ProgramRun run(catclean::RbrxProfile());
  // The two Downs and Y set field 3, and Enter is pressed from field 4. No key follows, so the run
  // has to end by itself after saving NNYNNNNN.
  run.Key(" ").Key(kF5).Key(kDown).Key(kDown).Key("Y").Key(kEnter);
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(SavedValues(folder.dir, "RBRX.PRM", 8), "NNYNNNNN");
  // Searches the whole screen, so the closing message may stand on any row.
  EXPECT_NE(ProgramRun::ScreenText().find("RBRX has been active for"),
            std::string::npos);
}

}  // namespace
