// The distinct word sets of titles: a title's set is the same whether its
// words come as strings or as a reader's numbered words.
#include "dupfind/similar_sets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dupfind/similar_words.h"

namespace {

const char* const kTitles[] = {
    "Apple Pie",
    "Pie, Apple #2",
    "Apple Pies",
    "Cherry Pie",
    "Easy Cookies",
    "Cookie",
    "Choclate Cake",
    "Chocolate Cake",
    "Mom's Best Chocolate Cakes",
    "Easy #2",
    "Apple & Rhubarb Pie",
    "Rhubarb-Apple Pie",
    "",
    "Old-Fashioned Cookies",
    "Cake, Chocolate",
};

TEST(SimilarSetsTest, ReaderWordsMakeTheSetsTheirStringsMake) {
  dupfind::WordSets from_strings;
  dupfind::WordSets from_reader;
  dupfind::DishWordReader reader;
  std::vector<std::string> words;
  std::vector<uint8_t> written;
  for (const char* title : kTitles) {
    dupfind::DishWords(title, &words, &written);
    EXPECT_EQ(from_reader.Add(reader.Read(title)),
              from_strings.Add(words, written))
        << title;
  }
  EXPECT_EQ(from_reader.set_count(), from_strings.set_count());
  EXPECT_EQ(from_reader.words(), from_strings.words());
  EXPECT_EQ(from_reader.written(), from_strings.written());
  for (uint32_t s = 0; s < from_reader.set_count(); ++s) {
    const auto a = from_reader.Set(s);
    const auto b = from_strings.Set(s);
    EXPECT_EQ(std::vector<uint32_t>(a.begin(), a.end()),
              std::vector<uint32_t>(b.begin(), b.end()));
  }
  // Titles of one dish share a set.
  EXPECT_EQ(from_reader.Find(from_reader.Set(0)), 0u);
  EXPECT_LT(from_reader.set_count(), std::size(kTitles));
}

}  // namespace
