// The dish words of a title: what the similar-titles report compares.
#include "dupfind/similar_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace {

using dupfind::DishWords;

// The words in sorted order: the report compares them as a set.
std::string SortedWords(const std::string& title) {
  std::vector<std::string> words;
  DishWords(title, &words);
  std::sort(words.begin(), words.end());
  std::string joined;
  for (const std::string& word : words)
    joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

struct WordsCase {
  const char* title;
  const char* words;  // sorted, space-separated
};

constexpr WordsCase kWordsCases[] = {
    {"Apple Pie", "APPLE PIE"},
    {"apple PIE!", "APPLE PIE"},
    {"\"Apple\" *Pie*", "APPLE PIE"},
    {"Apple-Rhubarb Crisp", "APPLE CRISP RHUBARB"},
    {"Apple & Rhubarb Crisp", "APPLE CRISP RHUBARB"},
    {"Cookies, Chocolate Chip", "CHIP CHOCOLATE COOKY"},
    {"Chocolate Chip Cookie", "CHIP CHOCOLATE COOKY"},
    {"Chili #2", "CHILI"},
    {"Chili # 2", "CHILI"},
    {"Chili II", "CHILI"},
    {"Chili 2", "CHILI"},
    {"Chili (2)", "CHILI"},
    {"Chili No. 3", "CHILI"},
    {"Chili Number 12", "CHILI"},
    {"Chili 2 Recipe", "CHILI"},
    {"Mom's Best Easy Chili", "CHILI"},
    {"Old-Fashioned Chili", "CHILI"},
    {"Quick and Easy Homemade Chili", "CHILI"},
    {"Grandma's Favorite Chili", "CHILI"},
    {"Clasic Chili", "CHILI"},  // a slip in a filler word
    {"Chicken with Rice", "CHICKEN RICE"},
    {"The Best of the Brownies", "BROWNY"},
    // A number that is not a version stays: three beans, not five.
    {"3 Bean Salad", "3 BEAN SALAD"},
    {"7-Up Cake", "7 CAKE UP"},
    // "No" before a word is not numbering.
    {"No Bake Cookies", "BAKE COOKY NO"},
    {"Pie I", "PIE"},
    {"Easy #2", ""},
    {"", ""},
    {"!!!", ""},
    {"Caf\x82 au Lait", "AU CAF\x82 LAIT"},
};

TEST(SimilarWordsTest, WordsOfTitles) {
  for (const WordsCase& c : kWordsCases) {
    EXPECT_EQ(SortedWords(c.title), c.words) << c.title;
  }
}

// A reader keeps the facts of the words it has seen; past as many as it
// keeps (a collection of odd words), a new word's are worked out for its
// title alone, and must come out the same.
TEST(SimilarWordsTest, WordsPastThoseAReaderKeepsComeOutTheSame) {
  dupfind::DishWordReader reader;
  int words = 0;
  for (; words < (1 << 16); ++words) {
    reader.Read("Q" + std::to_string(words) + "Z");
  }
  // The reader is full: the last of those words has the last number.
  EXPECT_EQ(reader.Read("Q" + std::to_string(words - 1) + "Z")[0].number,
            static_cast<uint32_t>(words - 1));
  std::vector<std::string> expected;
  for (const WordsCase& c : kWordsCases) {
    DishWords(c.title, &expected);
    const std::span<const dupfind::DishWord> read = reader.Read(c.title);
    ASSERT_EQ(read.size(), expected.size()) << c.title;
    for (size_t i = 0; i < read.size(); ++i) {
      EXPECT_EQ(read[i].text, expected[i]) << c.title;
      EXPECT_EQ(read[i].number, dupfind::kUnnumbered) << c.title;
    }
  }
}

TEST(SimilarWordsTest, WrittenLengthsAreThoseOfTheTitle) {
  std::vector<std::string> words;
  std::vector<uint8_t> written;
  DishWords("Easy Cookies with Potatoes", &words, &written);
  EXPECT_EQ(words, (std::vector<std::string>{"COOKY", "POTATO"}));
  EXPECT_EQ(written, (std::vector<uint8_t>{7, 8}));
}

// A singular and its plural meet in one word, whatever that word is.
TEST(SimilarWordsTest, SingularAndPluralAgree) {
  const char* const pairs[][2] = {
      {"COOKIE", "COOKIES"},   {"BERRY", "BERRIES"},  {"TOMATO", "TOMATOES"},
      {"PEACH", "PEACHES"},    {"DISH", "DISHES"},    {"BOX", "BOXES"},
      {"GLASS", "GLASSES"},    {"LOAF", "LOAVES"},    {"QUICHE", "QUICHES"},
      {"PIE", "PIES"},         {"FRY", "FRIES"},      {"MUFFIN", "MUFFINS"},
      {"BROWNIE", "BROWNIES"}, {"MOUSSE", "MOUSSES"}, {"EGG", "EGGS"},
  };
  for (const auto& pair : pairs) {
    std::string singular = pair[0];
    std::string plural = pair[1];
    dupfind::SingularInPlace(&singular);
    dupfind::SingularInPlace(&plural);
    EXPECT_EQ(singular, plural) << pair[0] << " and " << pair[1];
  }
  // Words that end in S without being plurals keep it.
  for (const char* word : {"HUMMUS", "SWISS", "COUSCOUS", "ANIS"}) {
    std::string kept = word;
    dupfind::SingularInPlace(&kept);
    EXPECT_EQ(kept.back(), 'S') << word;
  }
}

// What names a dish or an ingredient keeps titles apart.
TEST(SimilarWordsTest, OtherDishesKeepOtherWords) {
  const char* const pairs[][2] = {
      {"Apple Pie", "Cherry Pie"},
      {"Chocolate Chip Cookies", "Oatmeal Chocolate Chip Cookies"},
      {"Baked Beans", "Baked Beans with Bacon"},
      {"3 Bean Salad", "5 Bean Salad"},
      {"Chicken Soup", "Chicken Stew"},
  };
  for (const auto& pair : pairs) {
    EXPECT_NE(SortedWords(pair[0]), SortedWords(pair[1]))
        << pair[0] << " and " << pair[1];
  }
}

TEST(SimilarWordsTest, FillerTable) {
  for (const char* word : {"EASY", "BEST", "MOMS", "QUICK", "HOMEMADE",
                           "OLDFASHIONED", "HOMEMDE"}) {
    EXPECT_TRUE(dupfind::IsFillerWord(word)) << word;
  }
  // Short words are not taken for a filler with a slip: EAST is no EASY.
  for (const char* word : {"EAST", "BEET", "APPLE", "CHICKEN", "CLASSY"}) {
    EXPECT_FALSE(dupfind::IsFillerWord(word)) << word;
  }
}

}  // namespace
