// Numbers for words, given in the order the words are first seen.
#include "dupfind/word_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WordTableTest, NumbersInFirstSeenOrderThroughGrowth) {
  dupfind::WordTable table;
  EXPECT_EQ(table.Find("APPLE"), dupfind::WordTable::kNone);
  // Enough words to grow the table several times.
  for (int n = 0; n < 3000; ++n) {
    EXPECT_EQ(table.Number("W" + std::to_string(n)), static_cast<uint32_t>(n));
  }
  for (int n = 0; n < 3000; n += 7) {
    const std::string word = "W" + std::to_string(n);
    EXPECT_EQ(table.Number(word), static_cast<uint32_t>(n));
    EXPECT_EQ(table.Find(word), static_cast<uint32_t>(n));
    EXPECT_EQ(table.Word(static_cast<uint32_t>(n)), word);
  }
  EXPECT_EQ(table.size(), 3000u);
  EXPECT_EQ(table.Find("W3000"), dupfind::WordTable::kNone);
  EXPECT_EQ(table.Find(""), dupfind::WordTable::kNone);
  EXPECT_EQ(table.Number(""), 3000u);
}

}  // namespace
