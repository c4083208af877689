/*
 * Runs the category rules on single recipe records in memory and compares the five category slots,
 * the changed flag and the questions asked with written-down results. The tables of cases go to
 * Expect(), which sets parameters, category table, replace pairs and picker script before it
 * cleans a new record. Questions reach a scripted picker that shares two globals with the fixture,
 * so both have to be reset before a case. Tests that need repeated runs or raw record bytes call
 * the cleaning directly.
 */
#include "catclean/category_rules.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "catclean/cleaning_run.h"
#include "catclean/rbrx_fields.h"
#include "catclean/tests/catclean_test_support.h"
#include "mmdb/recipe_record.h"

namespace catclean {
namespace {

using catclean_testing::MakeRecipe;
using catclean_testing::Padded;
using catclean_testing::SetPairs;
using catclean_testing::SetTable;
using catclean_testing::StartState;

// Stands in for the category picker: answers from a script and notes what
// it was asked. "<ESC>" answers the way Esc does.
std::deque<std::string> picker_answers;
std::vector<std::string> picker_questions;

// Takes one answer off the script per question, so a case lists its answers in the order its slots
// are asked about. The question is noted first, padding included, so expected questions are
// written with Padded().
std::string ScriptedPicker(std::string_view, std::string_view category,
                           bool* stop_asking) {
  picker_questions.emplace_back(category);
  // front() on an empty deque is undefined, so an unscripted question fails the test and is
  // answered with the category itself, which counts as skipping it.
  if (picker_answers.empty()) {
    ADD_FAILURE() << "unexpected question about [" << category << "]";
    return std::string(category);
  }
  std::string answer = picker_answers.front();
  picker_answers.pop_front();
  if (answer == "<ESC>") {
    *stop_asking = true;
    return std::string(category);
  }
  // Padding turns a scripted "" into a blank category, which is how a case deletes a slot's text.
  return Padded(answer);
}

// Option letters in the order TitleMatch, SearchReplace, RemoveInvalid,
// ChangeSubset, RemoveDuplicates, AddNoneCategory.
struct RuleCase {
  const char* name;
  // Expect() puts NY in front: NNYNNN becomes NYNNYNNN and turns on RemoveInvalid alone.
  const char* options;
  std::vector<std::string> table;
  std::string title;
  std::vector<std::string> slots;
  std::vector<std::string> expected;
  // Whether the slots end up different, not whether a rule did something: a placeholder removed
  // and put back gives false.
  bool changed;
  std::vector<std::pair<std::string, std::string>> pairs = {};
  std::vector<std::string> answers = {};
  std::vector<std::string> questions = {};
};

class CategoryRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { SetCategoryPicker(ScriptedPicker); }
  void TearDown() override { SetCategoryPicker(nullptr); }

  // The order matters: the options are read from the parameters, so StartState() comes first, and
  // table, pairs and script have to stand before the record is cleaned. Failures here are
  // non-fatal, so a bad case does not hide the next.
  void Expect(const RuleCase& c) {
    SCOPED_TRACE(c.name);
    StartState(std::string("NY") + c.options);
    CategoryRuleOptions options = RuleOptionsFromParameters();
    SetTable(c.table);
    SetPairs(c.pairs);
    picker_answers.assign(c.answers.begin(), c.answers.end());
    picker_questions.clear();

    mmdb::RecipeIndexRecord record = MakeRecipe(c.title, c.slots);
    const mmdb::RecipeIndexRecord before = record;
    CategoryLines lines;
    const bool changed = CleanRecipeCategories(record, &options, &lines);

    EXPECT_EQ(changed, c.changed);
    for (int k = 1; k <= 5; ++k) {
      const std::string want =
          k <= static_cast<int>(c.expected.size()) ? c.expected[k - 1] : "";
      EXPECT_EQ(mmdb::StoredCategoryCharacters(record, k), Padded(want))
          << "slot " << k;
      // Trailing blanks do not count. For a blank slot find_last_not_of() gives npos, and npos + 1
      // wraps to 0; for Cakes it gives 4, hence 5.
      EXPECT_EQ(mmdb::CategoryLength(record, k),
                static_cast<int>(want.find_last_not_of(' ') + 1))
          << "slot " << k;
    }
    EXPECT_EQ(picker_questions, c.questions);
    EXPECT_TRUE(picker_answers.empty()) << "answers left over";
    // Only the category slots may change.
    EXPECT_EQ(std::string(record.bytes, 61), std::string(before.bytes, 61));
    // Five slots of 12 bytes from offset 61 end at 61 + 5 * 12 = 121.
    EXPECT_EQ(std::string(record.bytes + 121, 513),
              std::string(before.bytes + 121, 513));
  }
};

// Validity is a case-sensitive lookup in the table. Gaps close without an option and count as a
// change by themselves: Cakes, Cakes, blank, Pies becomes Cakes, Cakes, Pies, and Cakes, Pies once
// RemoveDuplicates is on.
TEST_F(CategoryRulesTest, DuplicatesAndValidity) {
  const RuleCase cases[] = {
      {"duplicates removed with the option",
       "NNNNYN",
       {"Cakes", "Pies"},
       "",
       {"Cakes", "Cakes", "", "Pies", ""},
       {"Cakes", "Pies"},
       true},
      {"duplicates stay without it, gaps close",
       "NNNNNN",
       {"Cakes", "Pies"},
       "",
       {"Cakes", "Cakes", "", "Pies", ""},
       {"Cakes", "Cakes", "Pies"},
       true},
      {"duplicate test is case-sensitive",
       "NNYNYN",
       {"Cakes", "CAKES"},
       "",
       {"Cakes", "CAKES"},
       {"Cakes", "CAKES"},
       false},
      {"later copies go, first stays",
       "NNNNYN",
       {},
       "",
       {"Pies", "Cakes", "Pies", "Cakes", "Pies"},
       {"Pies", "Cakes"},
       true},
      {"invalid removed, case matters",
       "NNYNNN",
       {"Cakes"},
       "",
       {"cakes", "Cakes", "Bogus"},
       {"Cakes"},
       true},
      {"invalid stays without the option",
       "NNNNNN",
       {"Cakes"},
       "",
       {"Bogus", "Cakes"},
       {"Bogus", "Cakes"},
       false},
      {"empty table keeps all when not removing",
       "NNNNNN",
       {},
       "",
       {"", "Pies", "", "Cakes"},
       {"Pies", "Cakes"},
       true},
      {"empty table removes all when removing",
       "NNYNNN",
       {},
       "",
       {"Pies", "Cakes"},
       {},
       true},
      // One slot at a time moves forward, so a gap in the first slot
      // needs every one of the four rounds to reach the end.
      {"a removed first slot closes over four slots",
       "NNYNNN",
       {"Cakes", "Pies", "Soups", "Bread"},
       "",
       {"Bogus", "Cakes", "Pies", "Soups", "Bread"},
       {"Cakes", "Pies", "Soups", "Bread"},
       true},
      {"length byte 3 reads Cak and is not a change",
       "NNNNNN",
       {"Cakes"},
       "",
       {"Cak"},
       {"Cak"},
       false},
  };
  for (const RuleCase& c : cases) Expect(c);
}

// Cakes is searched for as CAKE, anywhere in the title and in either case, so pancakes match. The
// match goes into slot 1 if that is blank or holds the placeholder, otherwise into the last blank
// slot: with A, B, blank, D, blank it lands in slot 5 and moves to 4 as the gap closes.
TEST_F(CategoryRulesTest, TitleMatch) {
  // A category already present is placed a second time; RemoveDuplicates has to take the copy
  // away.
  const RuleCase cases[] = {
      {"final S dropped from the search name",
       "YNNNNN",
       {"Cakes"},
       "Chocolate Cake",
       {},
       {"Cakes"},
       true},
      {"pancakes hold cake too",
       "YNNNNN",
       {"Cakes"},
       "Blueberry pancakes",
       {"Breakfast"},
       {"Breakfast", "Cakes"},
       true},
      {"placed from the end when s1 is taken",
       "YNNNNN",
       {"Cakes"},
       "Cake",
       {"A", "B", "", "D", ""},
       {"A", "B", "D", "Cakes"},
       true},
      {"all slots full: nothing placed",
       "YNNNNN",
       {"Cakes"},
       "Chocolate Cake",
       {"A", "B", "C", "D", "E"},
       {"A", "B", "C", "D", "E"},
       false},
      {"placeholder in s1 is replaced",
       "YNNNNN",
       {"Cakes"},
       "Cake",
       {"rx_NONE", "Pies"},
       {"Cakes", "Pies"},
       true},
      {"placeholder elsewhere is no target",
       "YNNNNN",
       {"Cakes"},
       "Cake",
       {"Pies", "Rx_none", "B", "C", "D"},
       {"Pies", "Rx_none", "B", "C", "D"},
       false},
      {"second copy placed, kept without duplicates",
       "YNNNNN",
       {"Cakes"},
       "Cake",
       {"Cakes"},
       {"Cakes", "Cakes"},
       true},
      {"second copy removed with duplicates",
       "YNNNYN",
       {"Cakes"},
       "Cake",
       {"Cakes"},
       {"Cakes"},
       false},
      {"title match counts as valid",
       "YNYNNN",
       {"Cakes"},
       "Cake",
       {"Bogus"},
       {"Cakes"},
       true},
      {"no match, no change",
       "YNNNNN",
       {"Pies"},
       "Chocolate Cake",
       {"Cakes"},
       {"Cakes"},
       false},
  };
  for (const RuleCase& c : cases) Expect(c);
}

// A slot takes the table name when one text contains the other, upper-cased. Each entry meets what
// the earlier ones left: Cake with the table Cakes, Cheesecakes goes through Cakes to Cheesecakes,
// and in reverse order ends as Cakes. The placeholder has no exemption, as None is part of
// Rx_none.
TEST_F(CategoryRulesTest, SubsetChange) {
  const RuleCase cases[] = {
      {"part of a table name widens",
       "NNNYNN",
       {"Appetizers"},
       "",
       {"Appetizer"},
       {"Appetizers"},
       true},
      {"table name inside the slot narrows",
       "NNNYNN",
       {"Pies"},
       "",
       {"Meat pies"},
       {"Pies"},
       true},
      {"chain Cake, Cakes, Cheesecakes",
       "NNNYNN",
       {"Cakes", "Cheesecakes"},
       "",
       {"Cake"},
       {"Cheesecakes"},
       true},
      {"reverse table order ends in Cakes",
       "NNNYNN",
       {"Cheesecakes", "Cakes"},
       "",
       {"Cake"},
       {"Cakes"},
       true},
      {"compared upper-cased",
       "NNNYNN",
       {"CAKES"},
       "",
       {"cake"},
       {"CAKES"},
       true},
      {"a slot equal to the entry stays",
       "NNNYNN",
       {"Cakes"},
       "",
       {"Cakes"},
       {"Cakes"},
       false},
      {"placeholder not exempt",
       "NNNYNN",
       {"None"},
       "",
       {"Rx_none"},
       {"None"},
       true},
      {"subset change keeps against removal",
       "NNYYNN",
       {"Appetizers"},
       "",
       {"Appetizer", "Bogus"},
       {"Appetizers"},
       true},
  };
  for (const RuleCase& c : cases) Expect(c);
}

// Title match and subset change of one entry come before the next entry's:
// what a slot holds when a title category is placed depends on the entries
// before it, and a placed category meets only the entries after it.
TEST_F(CategoryRulesTest, TitleMatchAndSubsetChangeInTableOrder) {
  // First case: None turns Rx_none in slot 1 into None, so Cakes finds the slot taken and goes to
  // slot 5, which closes up to 3. The last two cases are a pair and must stay in this order: Cakes
  // is removed against a table of Pies and kept against the next, so a verdict must not outlive
  // its table.
  const RuleCase cases[] = {
      {"placeholder changed by an earlier entry takes no title category",
       "YNNYNN",
       {"None", "Cakes"},
       "Cake",
       {"Rx_none", "Pies"},
       {"None", "Pies", "Cakes"},
       true},
      {"placeholder changed by a later entry takes the title category",
       "YNNYNN",
       {"Cakes", "None"},
       "Cake",
       {"Rx_none", "Pies"},
       {"Cakes", "Pies"},
       true},
      {"a placed category changes on by later entries",
       "YNNYNN",
       {"Cakes", "Cheesecakes"},
       "Cake",
       {"Pies"},
       {"Pies", "Cheesecakes"},
       true},
      {"a placed category is not changed by earlier entries",
       "YNNYNN",
       {"Cheesecakes", "Cakes"},
       "Cake",
       {"Pies"},
       {"Pies", "Cakes"},
       true},
      {"two title categories, the second into the last blank",
       "YNNNNN",
       {"Soups", "Beef"},
       "Beef soup",
       {"", "Pies", ""},
       {"Soups", "Pies", "Beef"},
       true},
      {"a text removed against one table",
       "NNYNNN",
       {"Pies"},
       "",
       {"Cakes"},
       {},
       true},
      {"is kept against the next",
       "NNYNNN",
       {"Cakes"},
       "",
       {"Cakes"},
       {"Cakes"},
       false},
  };
  for (const RuleCase& c : cases) Expect(c);
}

// What the rules know of a slot text is kept for the database; a database
// of ever new texts grows that store and then starts it again, and neither
// may change a result.
TEST_F(CategoryRulesTest, ManyDistinctTextsGiveTheSameResults) {
  StartState("NYYNYYYN");
  CategoryRuleOptions options = RuleOptionsFromParameters();
  SetTable({"Cakes", "Pies"});
  SetPairs({});
  for (int n = 0; n < 25000; ++n) {
    const std::string id = std::to_string(n);
    // For n = 7, the full slots leave the title match no room, Cakes7 narrows to Cakes, Pie widens
    // to Pies, Q7 and Z7 are removed as invalid, and the second Pies goes as a duplicate.
    mmdb::RecipeIndexRecord record = MakeRecipe(
        "Cake " + id, {"Q" + id, "Pies", "Cakes" + id, "Pie", "Z" + id});
    CategoryLines lines;
    ASSERT_TRUE(CleanRecipeCategories(record, &options, &lines)) << n;
    ASSERT_EQ(lines.new_line.View(), Padded("Pies") + "," + Padded("Cakes") +
                                         "," + Padded("") + "," + Padded("") +
                                         "," + Padded(""))
        << n;
  }
}

// The flag compares the end with the start: Rx_none removed and put back is no change, but RX_NONE
// comes back as Rx_none, which is one.
TEST_F(CategoryRulesTest, Placeholder) {
  const RuleCase cases[] = {
      {"empty recipe gets the placeholder",
       "NNNNNY",
       {"Pies"},
       "",
       {},
       {"Rx_none"},
       true},
      {"placeholder alone stays unchanged",
       "NNNNNY",
       {"Pies"},
       "",
       {"Rx_none"},
       {"Rx_none"},
       false},
      {"removed as invalid and put back",
       "NNYNNY",
       {"Pies"},
       "",
       {"Rx_none"},
       {"Rx_none"},
       false},
      {"removed as invalid without the option",
       "NNYNNN",
       {"Pies"},
       "",
       {"Rx_none"},
       {},
       true},
      {"no placeholder while a category stays",
       "NNYNNY",
       {"Pies"},
       "",
       {"Bogus", "Pies"},
       {"Pies"},
       true},
      {"other case put back in the written form",
       "NNYNNY",
       {},
       "",
       {"RX_NONE"},
       {"Rx_none"},
       true},
  };
  for (const RuleCase& c : cases) Expect(c);
}

// Entries that would match everything take no part in title match or
// subset change, and still count as valid categories.
TEST_F(CategoryRulesTest, EmptyNamesMatchNothing) {
  // Without its final S the entry S leaves an empty search name, which every title would contain,
  // and as a subset it would turn Pies into S. Validity is an exact lookup, so there S still
  // counts.
  const RuleCase cases[] = {
      {"blank and S entries place nothing",
       "YNNYNN",
       {"", "S", "   "},
       "Soup of the day",
       {"Pies"},
       {"Pies"},
       false},
      {"an S entry is still valid",
       "NNYNNN",
       {"S"},
       "",
       {"S", "Pies"},
       {"S"},
       true},
  };
  for (const RuleCase& c : cases) Expect(c);
}

// One slot that is neither blank, placeholder nor in the table is enough to run the pairs over the
// recipe's slots. They are gone through once, in list order. A slot that is still unsettled and
// was not replaced goes to the picker.
TEST_F(CategoryRulesTest, SearchAndReplace) {
  // Alpha, Gamma, Alpha with Alpha to Beta, Gamma to Delta, Beta to Gamma: slots 1 and 3 end as
  // Gamma, since the Delta pair has passed by then, and slot 2 as Delta. A text put in by a pair
  // counts as valid even off the table; a skipped one does not.
  const RuleCase cases[] = {
      {"A to B then B to C ends as C",
       "NYYNNN",
       {"Pies"},
       "",
       {"Alpha"},
       {"Gamma"},
       true,
       {{"Alpha", "Beta"}, {"Beta", "Gamma"}}},
      {"each slot follows the later pairs of what it holds",
       "NYNNNN",
       {"Pies"},
       "",
       {"Alpha", "Gamma", "Alpha"},
       {"Gamma", "Delta", "Gamma"},
       true,
       {{"Alpha", "Beta"}, {"Gamma", "Delta"}, {"Beta", "Gamma"}}},
      {"B to C then A to B ends as B",
       "NYYNNN",
       {"Pies"},
       "",
       {"Alpha"},
       {"Beta"},
       true,
       {{"Beta", "Gamma"}, {"Alpha", "Beta"}}},
      {"a deleted pair blanks the slot",
       "NYNNNN",
       {"Pies"},
       "",
       {"Alpha", "Pies"},
       {"Pies"},
       true,
       {{"Alpha", ""}}},
      {"pairs compare exactly",
       "NYNNNN",
       {"Pies"},
       "",
       {"ALPHA"},
       {"Beta"},
       true,
       {{"Alpha", "Gamma"}},
       {"Beta"},
       {Padded("ALPHA")}},
      // The list's first record is its header, not a pair.
      {"the header record replaces nothing",
       "NYNNNN",
       {"Pies"},
       "",
       {"OLDCAT"},
       {"Tarts"},
       true,
       {},
       {"Tarts"},
       {Padded("OLDCAT")}},
      {"pairs apply to settled slots once one is unsettled",
       "NYNNNN",
       {"Pies"},
       "",
       {"Pies", "Alpha"},
       {"Tarts", "Beta"},
       true,
       {{"Pies", "Tarts"}, {"Alpha", "Beta"}}},
      {"all settled: the list is not applied",
       "NYNNNN",
       {"Pies"},
       "",
       {"Pies"},
       {"Pies"},
       false,
       {{"Pies", "Tarts"}}},
      {"blank and placeholder never asked",
       "NYNNNN",
       {},
       "",
       {"", "Rx_none", "", "rx_none"},
       {"Rx_none", "rx_none"},
       true},
      {"picked category is valid",
       "NYYNNN",
       {"Cakes"},
       "",
       {"Cakez"},
       {"Cakes"},
       true,
       {},
       {"Cakes"},
       {Padded("Cakez")}},
      {"skipped stays without removal",
       "NYNNNN",
       {"Cakes"},
       "",
       {"Cakez"},
       {"Cakez"},
       false,
       {},
       {"Cakez"},
       {Padded("Cakez")}},
      {"skipped goes with removal",
       "NYYNNN",
       {"Cakes"},
       "",
       {"Cakez"},
       {},
       true,
       {},
       {"Cakez"},
       {Padded("Cakez")}},
      {"Esc at the first of two leaves both",
       "NYNNNN",
       {"Cakes"},
       "",
       {"One", "Two"},
       {"One", "Two"},
       false,
       {},
       {"<ESC>"},
       {Padded("One")}},
      {"same category asked twice in a recipe",
       "NYNNNN",
       {"Cakes"},
       "",
       {"One", "One"},
       {"Cakes", ""},
       true,
       {},
       {"Cakes", ""},
       {Padded("One"), Padded("One")}},
      {"replaced name stays off the table",
       "NYYNNN",
       {"Pies"},
       "",
       {"Alpha"},
       {"Beta"},
       true,
       {{"Alpha", "Beta"}}},
  };
  for (const RuleCase& c : cases) Expect(c);
}

// The script is empty, so a question fails the test, and an applied pair would show as Cakes.
TEST_F(CategoryRulesTest, SearchReplaceOffAsksNothing) {
  Expect({"option N",
          "NNNNNN",
          {"Cakes"},
          "",
          {"Cakez"},
          {"Cakez"},
          false,
          {{"Cakez", "Cakes"}}});
}

// The second run places Cakes from the title again, which becomes Cheesecakes and goes as a
// duplicate, so the result stands.
TEST_F(CategoryRulesTest, RunAgainTheResultIsUnchanged) {
  StartState("NYYYYYYY");
  CategoryRuleOptions options = RuleOptionsFromParameters();
  SetTable({"Cakes", "Pies", "Cheesecakes"});
  SetPairs({{"Alpha", "Pies"}});
  // Alpha becomes Pies by its pair; the picker leaves cake and Bogus alone. The title puts Cakes
  // into slot 5, cake becomes Cakes, and both turn into Cheesecakes. Bogus and the second copies
  // are removed.
  mmdb::RecipeIndexRecord record =
      MakeRecipe("Pancakes", {"Alpha", "cake", "Bogus", "Pies"});
  // Used up by the first run, so a question in the second fails the test.
  picker_answers = {"cake", "<ESC>"};
  CategoryLines lines;
  EXPECT_TRUE(CleanRecipeCategories(record, &options, &lines));
  EXPECT_EQ(lines.old_line.View(),
            "Alpha      ,cake       ,Bogus      ,Pies       ,           ");
  EXPECT_EQ(lines.new_line.View(),
            "Pies       ,Cheesecakes,           ,           ,           ");
  const mmdb::RecipeIndexRecord once = record;
  EXPECT_FALSE(CleanRecipeCategories(record, &options, &lines));
  EXPECT_EQ(std::string(record.bytes, mmdb::kRecordSize),
            std::string(once.bytes, mmdb::kRecordSize));
}

// A length byte below eleven cuts the text, one above reads as eleven, and neither counts as a
// change.
TEST_F(CategoryRulesTest, ALongerLengthByteReadsAllElevenCharacters) {
  StartState("NYNNNNNN");
  CategoryRuleOptions options = RuleOptionsFromParameters();
  SetTable({});
  mmdb::RecipeIndexRecord record = MakeRecipe("", {"Appetizers"});
  record.bytes[61] = 3;  // slot 1 claims three characters
  // Slot 2 starts at 61 + 12 = 73 and its text at 74. Main dishes fills the eleven characters, so
  // the length read has no blanks to lose.
  record.bytes[73] = 40;
  std::memcpy(record.bytes + 74, "Main dishes", 11);
  CategoryLines lines;
  EXPECT_FALSE(CleanRecipeCategories(record, &options, &lines));
  EXPECT_EQ(mmdb::StoredCategoryCharacters(record, 1), Padded("App"));
  EXPECT_EQ(mmdb::CategoryLength(record, 1), 3);
  EXPECT_EQ(mmdb::CategoryLength(record, 2), 11);
}

}  // namespace
}  // namespace catclean
