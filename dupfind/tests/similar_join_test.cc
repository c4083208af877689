// The score of two word sets, and that the join finds exactly the pairs a
// comparison of every pair with every other finds.
#include "dupfind/similar_join.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "dupfind/similar_words.h"
#include "tools/random_source.h"

namespace {

using dupfind::SimilarPair;
using dupfind::WordSets;

// The sets of `titles`, in order, through the same words as a run.
struct TitleSets {
  WordSets sets;
  std::vector<uint32_t> numbers;

  explicit TitleSets(const std::vector<std::string>& titles) {
    std::vector<std::string> words;
    std::vector<uint8_t> written;
    for (const std::string& title : titles) {
      dupfind::DishWords(title, &words, &written);
      numbers.push_back(sets.Add(words, written));
    }
    sets.EndAdding();
  }
};

int TitleScore(const std::string& a, const std::string& b) {
  TitleSets both({a, b});
  const dupfind::SlipNeighbours slips(both.sets.words(), both.sets.written());
  return dupfind::PairScore(slips, both.sets.Set(both.numbers[0]),
                            both.sets.Set(both.numbers[1]));
}

struct ScoreCase {
  const char* a;
  const char* b;
  int score;
};

TEST(SimilarJoinTest, Scores) {
  const ScoreCase cases[] = {
      {"Apple Pie", "apple pie", 100},
      {"Rhubarb-Apple Crisp", "Apple and Rhubarb Crisp", 100},
      {"Chocolate Cake", "Choclate Cake", 98},                   // one slip
      {"Crispy Glazed Chocolate", "Crisp Glaze Chocolate", 88},  // two
      {"Apple Pie", "Cherry Pie", 33},  // one of three words shared
      {"Chocolate Chip Cookies", "Oatmeal Chocolate Chip Cookies", 75},
      {"Beef Stew", "Chicken Soup", 0},
  };
  for (const ScoreCase& c : cases) {
    EXPECT_EQ(TitleScore(c.a, c.b), c.score) << c.a << " and " << c.b;
    EXPECT_EQ(TitleScore(c.b, c.a), c.score) << c.b << " and " << c.a;
  }
}

// Titles of a small vocabulary, with slips of its long words, so many
// pairs come near every threshold.
std::vector<std::string> RandomTitles(uint64_t seed, int count) {
  static const char* const kWords[] = {
      "Apple",   "Aple",   "Chocolate", "Choclate", "Chocolates", "Cake",
      "Pie",     "Cherry", "Chicken",   "Chiken",   "Soup",       "Stew",
      "Cookies", "Cokies", "Oatmeal",   "Oatmael",  "Walnut",     "Bread"};
  tools::RandomSource random(seed);
  std::vector<std::string> titles;
  for (int n = 0; n < count; ++n) {
    std::string title;
    const int words = random.Between(1, 5);
    for (int w = 0; w < words; ++w) {
      title += std::string(w ? " " : "") + kWords[random.Below(18)];
    }
    titles.push_back(title);
  }
  return titles;
}

TEST(SimilarJoinTest, FindsEveryPairAboveTheThreshold) {
  for (int threshold : {1, 30, 50, 67, 75, 80, 90, 95, 98, 100}) {
    TitleSets titles(RandomTitles(static_cast<uint64_t>(threshold), 400));
    const dupfind::SlipNeighbours slips(titles.sets.words(),
                                        titles.sets.written());
    const std::vector<SimilarPair> joined =
        dupfind::JoinSimilarSets(titles.sets, slips, threshold);
    std::set<std::tuple<uint32_t, uint32_t, int>> found;
    for (const SimilarPair& pair : joined) {
      ASSERT_LT(pair.first, pair.second);
      EXPECT_TRUE(found.insert({pair.first, pair.second, pair.score}).second)
          << "a pair found twice";
    }
    std::set<std::tuple<uint32_t, uint32_t, int>> every;
    const uint32_t count = titles.sets.set_count();
    for (uint32_t a = 0; a < count; ++a) {
      for (uint32_t b = a + 1; b < count; ++b) {
        const int score =
            dupfind::PairScore(slips, titles.sets.Set(a), titles.sets.Set(b));
        if (score >= threshold) every.insert({a, b, score});
      }
    }
    EXPECT_EQ(found, every) << "threshold " << threshold;
    // Titles of one set are one set: at 100 no two sets are alike.
    EXPECT_EQ(every.empty(), threshold == 100) << "threshold " << threshold;
  }
}

TEST(SimilarJoinTest, SetsAreStoredOnce) {
  TitleSets titles(
      {"Apple Pie", "Pie, Apple", "Cherry Pie", "Easy #2", "apple pies"});
  EXPECT_EQ(titles.sets.set_count(), 2u);
  EXPECT_EQ(titles.numbers,
            (std::vector<uint32_t>{0, 0, 1, dupfind::kNoSet, 0}));
}

}  // namespace
