#include "shell/run_frame.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(ElapsedTimeTextTest, OnlyTheNeededUnitsInTheirForms) {
  EXPECT_EQ(ElapsedTimeText(0), "  0 seconds");
  EXPECT_EQ(ElapsedTimeText(1), "  1 second");
  EXPECT_EQ(ElapsedTimeText(42), " 42 seconds");
  EXPECT_EQ(ElapsedTimeText(61), "  1 minute and  1 second");
  EXPECT_EQ(ElapsedTimeText(125), "  2 minutes and  5 seconds");
  // The 0 seconds left are not above 59, so no minutes part.
  EXPECT_EQ(ElapsedTimeText(3600), "  1 hour,  0 seconds");
  EXPECT_EQ(ElapsedTimeText(7322), "  2 hours,  2 minutes and  2 seconds");
}

}  // namespace
}  // namespace shell
