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

}  // namespace
}  // namespace qs
