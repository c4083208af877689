#include "qsort/parallel_parts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace qs {
namespace {

TEST(ForEachPartTest, DoesEveryPartOnce) {
  const struct {
    unsigned parts;
    unsigned threads;
  } cases[] = {{0, 4}, {1, 8}, {3, 8}, {100, 8}, {100, 1}, {7, 0}};
  for (const auto& c : cases) {
    auto calls = std::make_unique<std::atomic<int>[]>(c.parts + 1);
    for (unsigned p = 0; p <= c.parts; ++p) calls[p] = 0;
    ForEachPart(c.parts, c.threads, [&](unsigned p) { ++calls[p]; });
    for (unsigned p = 0; p < c.parts; ++p) {
      EXPECT_EQ(calls[p], 1)
          << c.parts << " parts, " << c.threads << " threads, part " << p;
    }
    EXPECT_EQ(calls[c.parts], 0);
  }
}

// The threads are kept from one call to the next, more are started when a
// call wants more, and a part may cut its own work into parts: that runs
// on the part's own thread instead of waiting for the busy helpers.
TEST(ForEachPartTest, KeptThreadsServeGrowingAndNestedCalls) {
  for (unsigned threads : {2u, 5u, 3u, 8u}) {
    std::atomic<int> inner{0};
    std::atomic<int> outer{0};
    ForEachPart(10, threads, [&](unsigned) {
      ++outer;
      ForEachPart(3, threads, [&](unsigned) { ++inner; });
    });
    EXPECT_EQ(outer, 10) << threads << " threads";
    EXPECT_EQ(inner, 30) << threads << " threads";
  }
}

}  // namespace
}  // namespace qs
