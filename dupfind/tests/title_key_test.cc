// The comparison key of a title under the two filter options.
#include "dupfind/title_key.h"

#include <gtest/gtest.h>

#include <string>

#include "dupfind/tests/dupfind_test_support.h"

namespace {

struct KeyCase {
  const char* title;
  const char* options;  // the six option values, "NYNNNN" by default
  std::string key;
};

class TitleKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(TitleKeyTest, BuildsTheKey) {
  const KeyCase& c = GetParam();
  dupfind_testing::StartStep(c.options);
  std::string key = "left over from the title before";
  dupfind::BuildTitleKey(c.title, &key);
  EXPECT_EQ(key, c.key) << "title \"" << c.title << "\"";
}

// Options: 3rd character IgnoreSpecialCharacters, 4th IgnoreNumerics.
constexpr char kNone[] = "NYNNNN";
constexpr char kSpecial[] = "NYYNNN";
constexpr char kNumerics[] = "NYNYNN";
constexpr char kBoth[] = "NYYYNN";

INSTANTIATE_TEST_SUITE_P(
    Examples, TitleKeyTest,
    testing::Values(KeyCase{"Bread and Butter", kNone, "BREAD & BUTTER"},
                    KeyCase{"Bread & Butter", kSpecial, "BREADBUTTER"},
                    KeyCase{"Bread and Butter", kSpecial, "BREADBUTTER"},
                    KeyCase{"123 Cake #1", kSpecial, "123CAKE1"},
                    KeyCase{"1-2-3 Cake 1", kSpecial, "123CAKE1"},
                    KeyCase{"123 Cake #1", kNumerics, " CAKE #"},
                    KeyCase{"123 Cake #2", kNumerics, " CAKE #"},
                    KeyCase{"123 Cake #1", kBoth, "CAKE"}));

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, TitleKeyTest,
    testing::Values(
        KeyCase{"Rock and Roll and Jazz", kNone, "ROCK & ROLL & JAZZ"},
        // Without a space on both sides the word stays.
        KeyCase{"Sandwich And", kNone, "SANDWICH AND"},
        KeyCase{"Andes Cake", kNone, "ANDES CAKE"},
        KeyCase{"and Eggs", kNone, "AND EGGS"},
        KeyCase{"Ham aNd Eggs", kNone, "HAM & EGGS"},
        KeyCase{"Wander and Candy", kNone, "WANDER & CANDY"},
        // The space left by a replacement starts the next word.
        KeyCase{"Fish and and Chips", kNone, "FISH & & CHIPS"},
        KeyCase{"Fish and and and Chips", kNone, "FISH & & & CHIPS"},
        KeyCase{"!!!", kSpecial, ""}, KeyCase{"!!!", kNone, "!!!"},
        KeyCase{" Leading Space", kNone, " LEADING SPACE"},
        KeyCase{" Leading Space", kSpecial, "LEADINGSPACE"},
        KeyCase{" Leading Space", kNumerics, " LEADING SPACE"},
        KeyCase{"Caf\x82 Latte", kNone, "CAF\x82 LATTE"},
        KeyCase{"Caf\x82 Latte", kNumerics, "CAF\x82 LATTE"},
        KeyCase{"Caf\x82 Latte", kSpecial, "CAFLATTE"}, KeyCase{"", kNone, ""},
        KeyCase{"", kBoth, ""},
        // Only exactly N keeps a class once filtering is asked for; a
        // value that is neither Y nor N filters nothing on its own.
        KeyCase{"Pie #2", "NYYXNN", "PIE"}, KeyCase{"Pie #2", "NYXYNN", "PIE"},
        KeyCase{"Pie #2", "NYXXNN", "PIE #2"}));

TEST(TitleKeyLengthTest, FilteringLooksAtTheFirstSixtyCharacters) {
  dupfind_testing::StartStep(kSpecial);
  // 59 letters, a space, then letters beyond the sixtieth character.
  std::string title = std::string(59, 'a') + " bcd";
  std::string key;
  dupfind::BuildTitleKey(title, &key);
  EXPECT_EQ(key, std::string(59, 'A'));
}

}  // namespace
