// The comparison key of a title under the two filter options.
#include "dupfind/title_key.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>

#include "dupfind/tests/dupfind_test_support.h"

namespace {

struct KeyCase {
  const char* title;
  const char* options;  // the six option values, "NYNNNN" by default
  std::string key;
};

// A failure names the title it was about, not a bare index or bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << '"' << c.title << "\" with options " << c.options;
}

// The title spelled in the characters a test name may hold (a space as
// "_", any other character as "x" and its hex code), then the options.
std::string KeyCaseName(const testing::TestParamInfo<KeyCase>& case_info) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name;
  for (unsigned char c : std::string_view(case_info.param.title)) {
    if (std::isalnum(c) && c < 0x80) {
      name += static_cast<char>(c);
    } else if (c == ' ') {
      name += '_';
    } else {
      name += {'x', kHex[c >> 4], kHex[c & 15]};
    }
  }
  if (name.empty()) name = "Empty";
  return name + "_" + case_info.param.options;
}

class TitleKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(TitleKeyTest, BuildsTheKey) {
  const KeyCase& c = GetParam();
  dupfind_testing::StartStep(c.options);
  std::string key = "left over from the title before";
  dupfind::BuildTitleKey(c.title, dupfind::ReadTitleKeyOptions(), &key);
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
                    KeyCase{"123 Cake #1", kBoth, "CAKE"}),
    KeyCaseName);

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, TitleKeyTest,
    testing::Values(
        KeyCase{"Rock and Roll and Jazz", kNone, "ROCK & ROLL & JAZZ"},
        // Without a space on both sides the word stays.
        KeyCase{"Sandwich And", kNone, "SANDWICH AND"},
        KeyCase{"Andes Cake", kNone, "ANDES CAKE"},
        KeyCase{"Ham Andouille", kNone, "HAM ANDOUILLE"},
        KeyCase{"and Eggs", kNone, "AND EGGS"},
        KeyCase{"Ham aNd Eggs", kNone, "HAM & EGGS"},
        KeyCase{"Wander and Candy", kNone, "WANDER & CANDY"},
        // The space left by a replacement starts the next word.
        KeyCase{"Fish and and Chips", kNone, "FISH & & CHIPS"},
        KeyCase{"Fish and and and Chips", kNone, "FISH & & & CHIPS"},
        // Letters from A to Z stay, whatever the filter.
        KeyCase{"Zuppa alla Pizzaiola #2", kBoth, "ZUPPAALLAPIZZAIOLA"},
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
        KeyCase{"Pie #2", "NYXXNN", "PIE #2"}),
    KeyCaseName);

TEST(TitleKeyLengthTest, FilteringLooksAtTheFirstSixtyCharacters) {
  dupfind_testing::StartStep(kSpecial);
  // 59 letters, a space, then letters beyond the sixtieth character.
  std::string title = std::string(59, 'a') + " bcd";
  std::string key;
  dupfind::BuildTitleKey(title, dupfind::ReadTitleKeyOptions(), &key);
  EXPECT_EQ(key, std::string(59, 'A'));
}

}  // namespace
