/*
 * Draws many titles from a maker with quirks on or off and checks each one, or counts how often a
 * variant turns up. The random sources have fixed seeds, so a rerun repeats the same draws and the
 * same counts. The counters need only exceed zero, which pins down that a variant occurs but not
 * how often.
 */
#include "tools/title_maker.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/food_words.h"

namespace tools {
namespace {

bool LettersAndSingleSpaces(const std::string& title) {
  if (title.empty() || title.front() == ' ' || title.back() == ' ') {
    return false;
  }
  for (size_t i = 0; i < title.size(); ++i) {
    const char c = title[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter && c != ' ') return false;
    // Reading i + 1 stays inside the title: one that ends in a space was rejected above, so a
    // space found here has a character after it.
    if (c == ' ' && title[i + 1] == ' ') return false;
  }
  return true;
}

TEST(TitleMakerTest, PlainTitlesNeedNoFiltering) {
  const TitleMaker maker(false);
  RandomSource random(5);
  for (int i = 0; i < 3000; ++i) {
    const std::string title = maker.Fresh(&random);
    ASSERT_LE(title.size(), 60u);
    ASSERT_TRUE(LettersAndSingleSpaces(title)) << "[" << title << "]";
    ASSERT_EQ(title.find(" and "), std::string::npos) << title;
  }
}

TEST(TitleMakerTest, QuirkyTitlesStayWithinTheFieldAndPrintable) {
  const TitleMaker maker(true);
  RandomSource random(6);
  int accented = 0;
  int full_width = 0;
  for (int i = 0; i < 5000; ++i) {
    const std::string title = maker.Fresh(&random);
    ASSERT_LE(title.size(), 60u);
    // Roughly 100 of the 5000 titles should land here: 1% come from Quirky (5% of the 20% sent
    // there) and about 1% from Reshape.
    if (title.size() == 60) ++full_width;
    for (char c : title) {
      // char may be signed; without the cast an accented letter's byte above 127 would be negative
      // and fail this check.
      ASSERT_GE(static_cast<uint8_t>(c), 32) << title;
      if (static_cast<uint8_t>(c) > 127) {
        ++accented;
        break;
      }
    }
  }
  EXPECT_GT(accented, 0);
  EXPECT_GT(full_width, 0);
}

TEST(TitleMakerTest, FillToWidthGivesExactlySixtySignificantCharacters) {
  for (bool quirks : {false, true}) {
    const TitleMaker maker(quirks);
    RandomSource random(quirks ? 1 : 2);
    for (const std::string start : {"", "Cake", "Chocolate Cake with Nuts"}) {
      const std::string title = maker.FillToWidth(start, &random);
      ASSERT_EQ(title.size(), 60u);
      EXPECT_NE(title.back(), ' ');
      EXPECT_EQ(title.compare(0, start.size(), start), 0) << title;
    }
  }
}

TEST(TitleMakerTest, RepeatsAreTheSameOrNearTheSame) {
  const TitleMaker maker(true);
  RandomSource random(9);
  const std::string earlier = "Bread and Butter";
  int exact = 0;
  int other_case = 0;
  int appended = 0;
  int ampersand = 0;
  for (int i = 0; i < 2000; ++i) {
    const std::string title = maker.Repeat(earlier, &random);
    // Some variants match no branch and go uncounted, such as "bread And butter" from the
    // word-start flip, or the title with its first space doubled.
    if (title == earlier) {
      ++exact;
    } else if (title == "BREAD AND BUTTER" || title == "bread and butter") {
      ++other_case;
    } else if (title.rfind(earlier + " ", 0) == 0) {
      ++appended;  // " II", " 2", " with Bacon", ...
    } else if (title == "Bread & Butter") {
      ++ampersand;
    }
  }
  EXPECT_GT(exact, 0);
  EXPECT_GT(other_case, 0);
  EXPECT_GT(appended, 0);
  EXPECT_GT(ampersand, 0);
}

TEST(TitleMakerTest, PlainRepeatsStayPlain) {
  const TitleMaker maker(false);
  RandomSource random(10);
  for (int i = 0; i < 500; ++i) {
    const std::string title = maker.Repeat("Chocolate Cake", &random);
    EXPECT_EQ(title.rfind("Chocolate Cake", 0), 0u);
    EXPECT_TRUE(LettersAndSingleSpaces(title)) << title;
  }
}

TEST(ExpandTemplateTest, FillsTokensAndKeepsOtherBraces) {
  RandomSource random(1);
  EXPECT_EQ(ExpandTemplate("Hot_Dogs {Quick}", &random), "Hot_Dogs {Quick}");
  // The token {1} turns into a single digit, so with the six characters of "-Layer" the result has
  // 7.
  const std::string numbered = ExpandTemplate("{1}-Layer", &random);
  ASSERT_EQ(numbered.size(), 7u);
  EXPECT_GE(numbered[0], '1');
  EXPECT_LE(numbered[0], '9');
  const std::string filled = ExpandTemplate("{A} {M} {D} with {E}", &random);
  EXPECT_EQ(filled.find('{'), std::string::npos) << filled;
  EXPECT_NE(filled.find(" with "), std::string::npos);
}

}  // namespace
}  // namespace tools
