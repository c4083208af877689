// The title filters, step by step and in their order.
#include "sorter/title_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/state.h"
#include "sorter/ordl_profile.h"

namespace sorter {
namespace {

// Relies on every switch being off by default. FilterTitle then still removes leading spaces,
// appends one space and cuts the result to 60 characters.
TitleFilterOptions None() { return {}; }
TitleFilterOptions Ampersand() {
  TitleFilterOptions o;
  o.ampersand_to_and = true;
  return o;
}
TitleFilterOptions And() {
  TitleFilterOptions o;
  o.and_to_ampersand = true;
  return o;
}
TitleFilterOptions BothAmpersandOptions() {
  TitleFilterOptions o;
  o.ampersand_to_and = true;
  o.and_to_ampersand = true;
  return o;
}
TitleFilterOptions Tilde() {
  TitleFilterOptions o;
  o.tilde_to_comma = true;
  return o;
}
TitleFilterOptions Spaces() {
  TitleFilterOptions o;
  o.remove_duplicate_spaces = true;
  return o;
}
// Pads the list with spaces to the 15 characters the filter reads. The padding deletes nothing,
// because a space in the list is skipped when the deletion table is made. The resize would also
// cut a longer list, so OverlongList sets the field itself.
TitleFilterOptions List(std::string characters) {
  TitleFilterOptions o;
  characters.resize(15, ' ');
  o.filter_characters = characters;
  return o;
}
// With both filters on, the order shows: spaces are judged before listed characters go, so "Pie _
// Crust" keeps the space on each side of the deleted underscore.
TitleFilterOptions SpacesAndList(const std::string& characters) {
  TitleFilterOptions o = List(characters);
  o.remove_duplicate_spaces = true;
  return o;
}

// A hand-edited parameter file may hold a longer list; only its first 15
// characters are the filter.
TitleFilterOptions OverlongList() {
  TitleFilterOptions o;
  // The "#" is character 16. The filter takes the first 15, all spaces, so "Pie #2" must keep its
  // "#".
  o.filter_characters = std::string(15, ' ') + "#";
  return o;
}

// A title of `width` characters with one " & " in it.
std::string TitleWithAmpersand(size_t width) {
  // Widths 58 and 59 lie on either side of the limit. The working title has one space more than
  // the title and the expansion adds two: 58 gives 61, which just fits, and 59 gives 62, so the
  // replacement is taken back.
  std::string title = "Fish & Chips";
  // The width must be at least 12, the length of "Fish & Chips"; below that the unsigned
  // subtraction wraps round to a huge count.
  title += std::string(width - title.size(), 'x');
  return title;
}

// The name becomes part of the test's name in googletest, so it must be unique within its
// instantiation and hold no spaces or punctuation.
struct FilterCase {
  std::string name;
  TitleFilterOptions options;
  std::string title;
  std::string result;
};

// Found by googletest through the argument's type, so it has to stay in the same namespace as
// FilterCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }

// Gives names such as Examples/FilterTitleTest.CleansTheTitle/LeadingSpaces instead of a running
// index, so a single case can be picked with a test filter.
std::string CaseName(const testing::TestParamInfo<FilterCase>& param) {
  return param.param.name;
}

class FilterTitleTest : public testing::TestWithParam<FilterCase> {};

TEST_P(FilterTitleTest, CleansTheTitle) {
  const FilterCase& c = GetParam();
  // Callers may reuse one string for title after title, so old text in it must be replaced, not
  // added to.
  std::string result = "left over from the title before";
  FilterTitle(c.title, c.options, &result);
  EXPECT_EQ(result, c.result) << "title \"" << c.title << "\"";
}

// Every result below ends in the space the filters append, unless the
// title filled all 60 characters.
INSTANTIATE_TEST_SUITE_P(
    Examples, FilterTitleTest,
    testing::Values(
        FilterCase{"LeadingSpaces", None(), "  Beef Stew", "Beef Stew "},
        FilterCase{"AmpersandInMixedCase", Ampersand(), "Sweet & Sour Soup",
                   "Sweet And Sour Soup "},
        FilterCase{"AmpersandInCapitals", Ampersand(), "FISH & CHIPS",
                   "FISH AND CHIPS "},
        FilterCase{"AmpersandWithoutSpaces", Ampersand(), "Salt&Pepper Steak",
                   "Salt&Pepper Steak "},
        FilterCase{"ExpansionThatWouldNotFit", Ampersand(),
                   TitleWithAmpersand(59), TitleWithAmpersand(59) + " "},
        FilterCase{"ExpansionThatFillsTheField", Ampersand(),
                   TitleWithAmpersand(58),
                   "Fish And Chips" + std::string(46, 'x')},
        FilterCase{"AndInLowerCase", And(), "Sweet and Sour Soup",
                   "Sweet & Sour Soup "},
        FilterCase{"AndInCapitals", And(), "Sweet AND Sour Soup",
                   "Sweet & Sour Soup "},
        FilterCase{"AndAtTheStartOfAWord", And(), "Andouille and Beans",
                   "Andouille & Beans "},
        FilterCase{"AndAtTheEnd", And(), "Fish and", "Fish & "},
        FilterCase{"Tilde", Tilde(), "Bean~ Bacon and Ham Soup",
                   "Bean, Bacon and Ham Soup "},
        FilterCase{"DuplicateSpaces", Spaces(), "French  Onion  Soup",
                   "French Onion Soup "},
        FilterCase{"ListedCharacters", List("_{}"), "Hot_Dogs {Quick}",
                   "HotDogs Quick "},
        FilterCase{"OnlyFifteenListedCharacters", OverlongList(), "Pie #2",
                   "Pie #2 "},
        FilterCase{"ListedCharacterBetweenSpaces", SpacesAndList("_"),
                   "Pie _ Crust", "Pie  Crust "},
        FilterCase{"AndStartingALongerWord", And(), "Ham Andouille",
                   "Ham Andouille "},
        FilterCase{"OnlySpaces", None(), "    ", " "},
        FilterCase{"EmptyTitle", BothAmpersandOptions(), "", " "},
        FilterCase{"EmptyTitleAllOptions", SpacesAndList("_"), "", " "}),
    CaseName);

// These cases follow from the order of the steps and from the 61-character working width. With 47
// x's the title is 55 long, 56 with its space and 60 after two expansions, so both stay. With 49
// it goes from 58 to 62 and both are undone, although one alone would have fitted: the length is
// checked once, after the last replacement.
INSTANTIATE_TEST_SUITE_P(
    Consequences, FilterTitleTest,
    testing::Values(
        // The ampersand is spelled out first and the and-to-ampersand option
        // turns it back.
        FilterCase{"BothAmpersandOptions", BothAmpersandOptions(),
                   "Fish & Chips and Peas", "Fish & Chips & Peas "},
        FilterCase{"AmpersandAtTheEnd", Ampersand(), "Fish &", "Fish And "},
        FilterCase{"AmpersandAtTheStart", Ampersand(), "  & Co Pie",
                   "& Co Pie "},
        FilterCase{"AndAtTheStart", And(), "  and Eggs", "and Eggs "},
        FilterCase{"AndInAnyCase", And(), "Ham aNd Eggs", "Ham & Eggs "},
        // The space a replacement leaves starts the next search.
        FilterCase{"AndAfterAnd", And(), "Fish and and Chips",
                   "Fish & & Chips "},
        FilterCase{"AmpersandAfterAmpersand", Ampersand(), "Fish & & Chips",
                   "Fish And And Chips "},
        FilterCase{"AllCapitalsEveryTime", Ampersand(), "FISH & CHIPS & PEAS",
                   "FISH AND CHIPS AND PEAS "},
        // A byte above 127 is no lower-case letter.
        FilterCase{"AccentedCapitals", Ampersand(), "CAF\x82 & PIE",
                   "CAF\x82 AND PIE "},
        FilterCase{"TwoExpansionsThatFit", Ampersand(),
                   "A & B & " + std::string(47, 'x'),
                   "A And B And " + std::string(47, 'x') + " "},
        // All replacements of the step are dropped together.
        FilterCase{"TwoExpansionsThatDoNotFit", Ampersand(),
                   "A & B & " + std::string(49, 'x'),
                   "A & B & " + std::string(49, 'x') + " "},
        FilterCase{"FullTitleLosesTheAppendedSpace", None(),
                   std::string(60, 'y'), std::string(60, 'y')},
        FilterCase{"OptionsOffChangeNothingElse", None(),
                   " Sweet & Sour~  Soup and_", "Sweet & Sour~  Soup and_ "},
        FilterCase{"SpacesInTheListDeleteNothing", List("  "), "Pie  Crust",
                   "Pie  Crust "},
        FilterCase{"ListAfterTilde",
                   [] {
                     // The list is matched against what the tilde has become, so a listed comma
                     // deletes the tilde too.
                     TitleFilterOptions o = List(",");
                     o.tilde_to_comma = true;
                     return o;
                   }(),
                   "Bean~ Bacon", "Bean Bacon "},
        FilterCase{"ListAfterAmpersand",
                   [] {
                     // The word "and" has become "&" before the list is applied. Deleting it
                     // leaves the spaces from both sides, as duplicate spaces are not being
                     // removed here.
                     TitleFilterOptions o = List("&");
                     o.and_to_ampersand = true;
                     return o;
                   }(),
                   "Ham and Eggs", "Ham  Eggs "},
        FilterCase{"EveryOccurrenceOfEachCharacter", List("{}"), "{a}{b}{c}",
                   "abc "}),
    CaseName);

TEST(ReadTitleFilterOptionsTest, OnlyExactlyYSwitchesAFilterOn) {
  struct Case {
    std::string value;
    bool on;
  } cases[] = {
      {"Y", true}, {"N", false}, {"y", false}, {"", false}, {"YY", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("value \"" + c.value + "\"");
    // The state is shared by the whole program, so each case starts from a fresh one.
    shell::ResetState(OrdlProfile());
    // Options 3 to 6 are the four switches. They get the same value here, so this test cannot tell
    // them apart; EachFieldReadsItsOwnOption does that.
    for (int k = 3; k <= 6; ++k) shell::State().parameter_set[k] = c.value;
    // The list must come through with its 12 padding spaces, since it is copied as it stands.
    shell::State().parameter_set[7] = "_{}" + std::string(12, ' ');
    const TitleFilterOptions options = ReadTitleFilterOptions();
    EXPECT_EQ(options.ampersand_to_and, c.on);
    EXPECT_EQ(options.and_to_ampersand, c.on);
    EXPECT_EQ(options.tilde_to_comma, c.on);
    EXPECT_EQ(options.remove_duplicate_spaces, c.on);
    EXPECT_EQ(options.filter_characters, "_{}" + std::string(12, ' '));
  }
}

TEST(ReadTitleFilterOptionsTest, EachFieldReadsItsOwnOption) {
  // The order must match options 3 to 6, because the check below pairs flag f with option f + 3.
  const bool TitleFilterOptions::*flags[] = {
      &TitleFilterOptions::ampersand_to_and,
      &TitleFilterOptions::and_to_ampersand,
      &TitleFilterOptions::tilde_to_comma,
      &TitleFilterOptions::remove_duplicate_spaces};
  for (int k = 3; k <= 6; ++k) {
    SCOPED_TRACE("option " + std::to_string(k));
    shell::ResetState(OrdlProfile());
    // Options 1 and 2 are set to "N" as well, so that exactly one option is on.
    for (int other = 1; other <= 6; ++other) {
      shell::State().parameter_set[other] = other == k ? "Y" : "N";
    }
    const TitleFilterOptions options = ReadTitleFilterOptions();
    // For k = 5 just flags[2], the tilde switch, may be true. Two switches read from each other's
    // option would fail here.
    for (int f = 0; f < 4; ++f) EXPECT_EQ(options.*flags[f], f == k - 3);
  }
}

}  // namespace
}  // namespace sorter
