/*
 * Tests the category picker by feeding it scripted keys and checking its answer, the screen at
 * each key, the search-and-replace option and the bytes of RBRX.REP. The fixture loads the replace
 * list and makes ScriptedKey the key source; Pick then fills the script, runs PickCategory and
 * expects the script to be used up. ScriptedKey saves the screen before it hands over a key, so
 * within a test the saved screens line up with the keys asked for. The last two tests reach the
 * picker through CleanRecipeCategories instead. Script and screens are globals that outlive a
 * test, so TearDown empties them.
 */
#include "catclean/category_picker.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "catclean/category_rules.h"
#include "catclean/cleaning_run.h"
#include "catclean/rbrx_fields.h"
#include "catclean/replace_list.h"
#include "catclean/tests/catclean_test_support.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/furniture.h"
#include "tests/support/program_run.h"

namespace catclean {
namespace {

using catclean_testing::MakeRecipe;
using catclean_testing::Padded;
using catclean_testing::SetTable;
using catclean_testing::StartState;
using testing_support::ScratchDirectory;
namespace keys = testing_support;

// The record a fresh list file starts with, 11 + 1 + 11 + 1 + 2 = 26 bytes. Learned pairs follow
// in the same layout, so the expected files are built by appending to it.
const std::string kHeader = "OLDCAT     ,NEWCAT     .\r\n";

// Thrown out of the picker when it asks for more keys than the script holds, so a script that is
// too short fails the test instead of leaving the picker asking.
struct OutOfKeys {};
std::deque<std::string> script;
// The screen each time the picker asked for a key.
std::vector<std::string> screens;

std::string ScriptedKey() {
  if (script.empty()) throw OutOfKeys{};
  screens.push_back(testing_support::ProgramRun::ScreenText());
  std::string key = script.front();
  script.pop_front();
  return key;
}

class CategoryPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fourth letter turns SearchReplace on. The other rule options are off, RemoveInvalid
    // among them, which is why the tests that run the rules expect an unknown category to keep its
    // slot.
    StartState("NYNYNNNN");
    platform::SetKeySource(ScriptedKey);
    LoadReplaceList();
  }
  void TearDown() override {
    CloseReplaceList();
    platform::SetKeySource(nullptr);
    script.clear();
    screens.clear();
  }

  std::string Pick(const std::vector<std::string>& keys_given,
                   std::string_view category = "Cakez      ") {
    script.assign(keys_given.begin(), keys_given.end());
    std::string answer;
    bool stop_asking = false;
    EXPECT_NO_THROW(answer =
                        PickCategory("Chocolate Cake", category, &stop_asking));
    // Esc has to show in both places, the flag and the parameter. The parameter is not reset
    // between the picks of one test, so a pick with Esc has to be the last.
    EXPECT_EQ(stop_asking, shell::State().parameter_set[kSearchReplace] == "N");
    // Keys left over mean the picker returned too early; together with OutOfKeys this pins the
    // exact number of keys it reads.
    EXPECT_TRUE(script.empty()) << script.size() << " keys left";
    return answer;
  }

  // Closes the list before reading, so the bytes are those of the finished file, then loads it
  // again because later picks and TearDown expect it open. The load also refills the list in
  // memory from the file.
  std::string ListFile() {
    CloseReplaceList();
    std::string bytes = scratch_.Read("RBRX.REP");
    LoadReplaceList();
    return bytes;
  }

  // As a member it is built before SetUp and destroyed after TearDown, so the list file is closed
  // before the directory object goes.
  ScratchDirectory scratch_;
};

TEST_F(CategoryPickerTest, SkipReturnsTheCategoryAndLearnsNothing) {
  SetTable({"Cakes", "Pies", "Tarts"});
  EXPECT_EQ(Pick({keys::kEnter}), "Cakez      ");
  EXPECT_EQ(TheReplaceList().replace_count, 1);
  EXPECT_EQ(ListFile(), kHeader);
}

TEST_F(CategoryPickerTest, EnterOnAnEntryLearnsThePair) {
  SetTable({"Cakes", "Pies", "Tarts"});
  EXPECT_EQ(Pick({keys::kDown, keys::kDown, keys::kEnter}), "Pies       ");
  EXPECT_EQ(ListFile(), kHeader + "Cakez      ,Pies       .\r\n");
  // Comes after the reload in ListFile, so the 2 is counted from the file: the header and one
  // pair.
  EXPECT_EQ(TheReplaceList().replace_count, 2);
}

TEST_F(CategoryPickerTest, DelAndTheLetterSLearnADeletion) {
  SetTable({"Cakes"});
  EXPECT_EQ(Pick({keys::kDelete}, "One        "), "           ");
  EXPECT_EQ(Pick({"s"}, "Two        "), "           ");
  // Deleting ignores the selection: Down has moved to Cakes, yet S blanks the category and does
  // not pick the entry.
  EXPECT_EQ(Pick({keys::kDown, "S"}, "Three      "), "           ");
  EXPECT_EQ(ListFile(), kHeader + "One        ,           .\r\n" +
                            "Two        ,           .\r\n" +
                            "Three      ,           .\r\n");
}

TEST_F(CategoryPickerTest, EscSwitchesSearchReplaceOffAndLearnsNothing) {
  SetTable({"Cakes"});
  EXPECT_EQ(Pick({keys::kDown, keys::kEsc}), "Cakez      ");
  EXPECT_EQ(shell::State().parameter_set[kSearchReplace], "N");
  EXPECT_EQ(ListFile(), kHeader);
}

// Every key of the picker's table, the look-alike letters included, as
// the entry that Enter then picks from a table of 25.
TEST_F(CategoryPickerTest, EachKeyMovesTheSelection) {
  std::vector<std::string> names;
  for (int i = 1; i <= 25; ++i) names.push_back("Cat" + std::to_string(i));
  SetTable(names);
  // Entry 0 is SKIP IT, a page is ten entries and both ends clamp: three PgDn go 10, 20, 25, while
  // Down, Down, PgUp goes 1, 2, 0. The letters are the second bytes of the PC's extended key
  // codes, such as P for Down and H for Up. In the last row only Down counts; the keys after it
  // must leave the selection alone.
  struct Row {
    std::vector<std::string> keys;
    int picked;  // 0: the skip entry
  } rows[] = {
      {{keys::kDown}, 1},
      {{keys::kRight}, 1},
      {{keys::kTab}, 1},
      {{"6"}, 1},
      {{"2"}, 1},
      {{"m"}, 1},
      {{"P"}, 1},
      {{keys::kPageDown}, 10},
      {{"q"}, 10},
      {{keys::kPageDown, keys::kPageDown, keys::kPageDown}, 25},
      {{keys::kPageDown, keys::kDown, keys::kDown}, 12},
      {{keys::kPageDown, keys::kUp}, 9},
      {{keys::kPageDown, keys::kLeft}, 9},
      {{keys::kPageDown, keys::kBackspace}, 9},
      {{keys::kPageDown, keys::kShiftTab}, 9},
      {{keys::kPageDown, "4"}, 9},
      {{keys::kPageDown, "8"}, 9},
      {{keys::kPageDown, "h"}, 9},
      {{keys::kPageDown, "K"}, 9},
      {{keys::kPageDown, keys::kPageDown, keys::kPageUp}, 10},
      {{keys::kPageDown, keys::kDown, "i"}, 1},
      {{keys::kPageDown, keys::kPageUp}, 0},
      {{keys::kDown, keys::kDown, keys::kPageUp}, 0},
      {{keys::kUp, keys::kUp}, 0},
      {{keys::kPageDown, keys::kHome}, 0},
      {{keys::kPageDown, "g", keys::kDown}, 1},
      {{keys::kDown, "x", keys::kF1, "y", keys::kEnd, keys::kInsert}, 1},
  };
  // Each row asks about the same category again. Pick calls the picker directly, so a pair learned
  // in an earlier row does not answer for it.
  for (const Row& row : rows) {
    std::vector<std::string> given = row.keys;
    given.push_back(keys::kEnter);
    const std::string want =
        row.picked == 0 ? "Cakez      " : Padded(names[row.picked - 1]);
    EXPECT_EQ(Pick(given), want) << "picked " << row.picked;
  }
}

// The cells of `row` from `column`, `width` wide, on screen `screen`.
std::string Cells(const std::string& screen, int row, int column, int width) {
  // A row takes 81 characters in the saved text, its 80 cells and one more, so row 4, column 66
  // starts at offset 3 * 81 + 65 = 308.
  return screen.substr((row - 1) * 81 + column - 1, width);
}

TEST_F(CategoryPickerTest, PageDownAndDownStopAtTheLastOfThree) {
  SetTable({"Cakes", "Pies", "Tarts"});
  EXPECT_EQ(Pick({keys::kPageDown, keys::kDown, keys::kEnter}), "Tarts      ");
  ASSERT_EQ(screens.size(), 3u);
  // The selected entry stands on the top row of the list.
  EXPECT_EQ(Cells(screens[0], 4, 66, 11), "  SKIP IT  ");
  EXPECT_EQ(Cells(screens[0], 7, 66, 11), "Tarts      ");
  EXPECT_EQ(Cells(screens[0], 8, 66, 11), "           ");
  // PgDn would go from 0 to 10 but stops at entry 3; the rows below it are blank because the list
  // does not wrap round.
  EXPECT_EQ(Cells(screens[1], 4, 66, 11), "Tarts      ");
  EXPECT_EQ(Cells(screens[1], 5, 66, 11), "           ");
  EXPECT_EQ(Cells(screens[2], 4, 66, 11), "Tarts      ");
}

TEST_F(CategoryPickerTest, ShowsPromptBoxHelpAndListThenClearsThem) {
  SetTable({"Cakes", "Pies"});
  // Starts from an empty screen, so the blank rows checked at the end depend on the picker alone.
  // The text on row 12 stands between the rows it uses for the list and must survive.
  platform::TheScreen() = platform::Screen{};
  shell::PrintAt(12, 15,
                 "(% for this database only):", shell::ColorPair::kNormal);
  Pick({keys::kEnter});
  ASSERT_EQ(screens.size(), 1u);
  const std::string& shown = screens[0];
  EXPECT_EQ(Cells(shown, 16, 1, 24), "Recipe  : Chocolate Cake");
  EXPECT_EQ(Cells(shown, 17, 1, 59),
            "Category: Cakez       does not exist on the category table.");
  EXPECT_EQ(Cells(shown, 19, 1, 68),
            "Use the PG UP/DN & ARROWS then <ENTER> to select a valid "
            "category.  ");
  EXPECT_EQ(Cells(shown, 20, 1, 61),
            "Select SKIP IT to skip this category or <DEL> to delete it.  ");
  EXPECT_EQ(Cells(shown, 21, 1, 40),
            "Use <ESC> to turn off this feature.     ");
  EXPECT_EQ(Cells(shown, 3, 65, 13),
            "\xda\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xbf");
  EXPECT_EQ(Cells(shown, 14, 65, 1), "\xc0");
  EXPECT_EQ(Cells(shown, 14, 77, 1), "\xd9");
  // The literal is split because a hex escape takes in every hex digit after it: the C and a of
  // Cakes would become part of "\xb3".
  EXPECT_EQ(Cells(shown, 5, 65, 13),
            "\xb3"
            "Cakes      "
            "\xb3");

  // Read from the live screen: the colours of what the picker drew last.
  Pick({keys::kDown, keys::kEnter});
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(Cells(screens[2], 4, 66, 11), "Cakes      ");

  // After leaving, only what was there before stays.
  for (int row : {3, 4, 13, 14, 16, 17, 19, 20, 21}) {
    EXPECT_EQ(platform::RowText(row), std::string(80, ' ')) << "row " << row;
  }
  EXPECT_EQ(platform::RowText(12).substr(14, 27),
            "(% for this database only):");
}

TEST_F(CategoryPickerTest, UsesTheColourPairs) {
  SetTable({"Cakes"});
  script = {keys::kEnter};
  // The colours are checked inside the key source because the saved screens hold text only and the
  // picker clears its drawing before it returns. Column 41 of row 20, for instance, is the "<" of
  // "<DEL>".
  platform::SetKeySource([]() -> std::string {
    // Before the key: the selection on top, the blinking warning, the
    // highlighted key names.
    EXPECT_EQ(platform::CellAt(4, 66).fg, 0);
    EXPECT_EQ(platform::CellAt(4, 66).bg, 7);
    EXPECT_EQ(platform::CellAt(5, 66).fg, 7);
    EXPECT_EQ(platform::CellAt(17, 23).fg, 15 + 16);
    EXPECT_EQ(platform::CellAt(17, 37).fg, 7);
    EXPECT_EQ(platform::CellAt(19, 9).fg, 15);
    EXPECT_EQ(platform::CellAt(19, 1).fg, 7);
    EXPECT_EQ(platform::CellAt(20, 41).fg, 15);
    return ScriptedKey();
  });
  bool stop_asking = false;
  EXPECT_EQ(PickCategory("Soup", "Cakez      ", &stop_asking), "Cakez      ");
}

// Through the rules with the real picker: a pair learned at the first slot
// waits for the next recipe, so the second slot is asked too.
TEST_F(CategoryPickerTest, APairLearnedAppliesFromTheNextRecipeOn) {
  SetTable({"Cakes", "Pies"});
  // Down and Enter pick Cakes for the first slot; the last Enter skips the second, which therefore
  // keeps "One" although the pair is already learned.
  script = {keys::kDown, keys::kEnter, keys::kEnter};
  mmdb::RecipeIndexRecord first = MakeRecipe("Tea cake", {"One", "One"});
  CategoryRuleOptions options = RuleOptionsFromParameters();
  CategoryLines lines;
  EXPECT_TRUE(CleanRecipeCategories(first, &options, &lines));
  EXPECT_EQ(lines.new_line.View(),
            "Cakes      ,One        ,           ,           ,           ");
  EXPECT_EQ(screens.size(), 3u);

  mmdb::RecipeIndexRecord second = MakeRecipe("Scones", {"Pies", "One"});
  EXPECT_TRUE(CleanRecipeCategories(second, &options, &lines));
  EXPECT_EQ(lines.new_line.View(),
            "Pies       ,Cakes      ,           ,           ,           ");
  EXPECT_EQ(screens.size(), 3u) << "asked about a learned category";
  EXPECT_EQ(ListFile(), kHeader + "One        ,Cakes      .\r\n");
}

TEST_F(CategoryPickerTest, EscAtTheFirstOfTwoAsksNothingMore) {
  SetTable({"Cakes"});
  script = {keys::kEsc};
  mmdb::RecipeIndexRecord first = MakeRecipe("", {"One", "Two"});
  // One options object serves both recipes: Esc clears search_replace in it, and that is what
  // keeps the second recipe from asking.
  CategoryRuleOptions options = RuleOptionsFromParameters();
  CategoryLines lines;
  EXPECT_FALSE(CleanRecipeCategories(first, &options, &lines));
  mmdb::RecipeIndexRecord second = MakeRecipe("", {"Three"});
  EXPECT_FALSE(CleanRecipeCategories(second, &options, &lines));
  EXPECT_EQ(screens.size(), 1u);
  EXPECT_FALSE(options.search_replace);
  EXPECT_EQ(shell::State().parameter_set[kSearchReplace], "N");
}

}  // namespace
}  // namespace catclean
