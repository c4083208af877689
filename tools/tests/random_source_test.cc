/*
 * Checks RandomSource for exact outputs at seed 0, equal sequences for equal seeds, and the limits
 * and rough evenness of Below, Between and Percent. The seeds are fixed, so the statistical checks
 * give the same result on every run.
 */
#include "tools/random_source.h"

#include <gtest/gtest.h>

#include <vector>

namespace tools {
namespace {

TEST(RandomSourceTest, MatchesTheSplitMix64ReferenceSequence) {
  // Published first outputs of SplitMix64 for seed 0; the generated
  // databases stay the same only while these do.
  RandomSource random(0);
  EXPECT_EQ(random.Next(), 0xE220A8397B1DCDAFULL);
  EXPECT_EQ(random.Next(), 0x6E789E6AA1B965F4ULL);
  EXPECT_EQ(random.Next(), 0x06C45D188009454FULL);
}

TEST(RandomSourceTest, SameSeedSameSequenceOtherSeedOther) {
  RandomSource a(7), b(7), c(8);
  bool differs = false;
  for (int i = 0; i < 20; ++i) {
    const uint64_t value = a.Next();
    EXPECT_EQ(value, b.Next());
    // One difference in 20 draws is enough; a single value that happens to agree is no failure.
    differs = differs || value != c.Next();
  }
  EXPECT_TRUE(differs);
}

TEST(RandomSourceTest, RangesAreRespectedAndCovered) {
  RandomSource random(3);
  std::vector<int> hits(7, 0);
  for (int i = 0; i < 7000; ++i) {
    const uint32_t below = random.Below(7);
    ASSERT_LT(below, 7u);
    ++hits[below];
    const int between = random.Between(-3, 3);
    ASSERT_GE(between, -3);
    ASSERT_LE(between, 3);
  }
  // 7000 draws over 7 values average 1000 each; 800 leaves room for chance.
  for (int count : hits) EXPECT_GT(count, 800);
  // No number lies below 0, so an empty range answers 0.
  EXPECT_EQ(random.Below(0), 0u);
  EXPECT_EQ(random.Between(5, 5), 5);
}

TEST(RandomSourceTest, PercentLimits) {
  RandomSource random(11);
  int half = 0;
  for (int i = 0; i < 10000; ++i) {
    EXPECT_FALSE(random.Percent(0));
    EXPECT_TRUE(random.Percent(100));
    if (random.Percent(50)) ++half;
  }
  EXPECT_GT(half, 4500);
  EXPECT_LT(half, 5500);
}

}  // namespace
}  // namespace tools
