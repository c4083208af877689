/*
 * Checks how numbers and run times become text. FormatPicture fills a pattern of # signs,
 * right-aligned and rounded to the decimals it shows, FormatWithCommas groups digits without
 * padding, and ElapsedTimeText words a number of seconds. The expected strings spell out each
 * leading blank, so a change of width fails too.
 */
#include "shell/picture.h"

#include <gtest/gtest.h>

#include "shell/run_frame.h"

namespace shell {
namespace {

// A comma in the picture counts as a column: 5 through "##,###" gives five blanks and the digit. A
// number too wide is not cut but printed whole behind a "%", as with 12345678 in seven places,
// while a "%" at the picture's end is plain text.
TEST(FormatPictureTest, PrintsThroughThePicture) {
  struct Case {
    const char* picture;
    double value;
    const char* expected;
  } cases[] = {
      {"#,###,###", 0, "        0"},
      {"#,###,###", 1234, "    1,234"},
      {"#,###,###", 1234567, "1,234,567"},
      {"#,###,###", 12345678, "%12,345,678"},
      {"##,###", 5, "     5"},
      {"##,###", 12345, "12,345"},
      {"###.##%", 100, "100.00%"},
      {"###.##%", 100.0 / 3, " 33.33%"},
      {"###.##%", 200.0 / 3, " 66.67%"},
      {"##.## %) had", 0.24, " 0.24 %) had"},
      {"##.## %)", 100, "%100.00 %)"},
      {"   ###.##%", 2.5, "     2.50%"},
      {" ## seconds", 42, " 42 seconds"},
      {" ## seconds", 0, "  0 seconds"},
      {" ## hours,", 123, " %123 hours,"},
      // Exact halves go up, whichever digit comes before them.
      {"###.##%", 0.125, "  0.13%"},
      {"###.##%", 0.625, "  0.63%"},
      {"###.##%", 0.875, "  0.88%"},
      {"##.## %)", 3.125, " 3.13 %)"},
      {"##.## %)", 99.995, "%100.00 %)"},
      {" ## seconds", 2.5, "  3 seconds"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatPicture(c.picture, c.value), c.expected)
        << c.picture << " " << c.value;
  }
}

// The last value does not fit in 32 bits.
TEST(FormatWithCommasTest, GroupsOfThree) {
  EXPECT_EQ(FormatWithCommas(0), "0");
  EXPECT_EQ(FormatWithCommas(999), "999");
  EXPECT_EQ(FormatWithCommas(1000), "1,000");
  EXPECT_EQ(FormatWithCommas(1234567), "1,234,567");
  EXPECT_EQ(FormatWithCommas(12345678901), "12,345,678,901");
}

TEST(ElapsedTimeTextTest, OnlyTheNeededUnitsInTheirForms) {
  EXPECT_EQ(ElapsedTimeText(0), "  0 seconds");
  EXPECT_EQ(ElapsedTimeText(1), "  1 second");
  EXPECT_EQ(ElapsedTimeText(42), " 42 seconds");
  EXPECT_EQ(ElapsedTimeText(61), "  1 minute and  1 second");
  EXPECT_EQ(ElapsedTimeText(125), "  2 minutes and  5 seconds");
  // The 0 seconds left are not above 59, so no minutes part.
  EXPECT_EQ(ElapsedTimeText(3600), "  1 hour,  0 seconds");
  // 7322 is 2 * 3600 + 2 * 60 + 2.
  EXPECT_EQ(ElapsedTimeText(7322), "  2 hours,  2 minutes and  2 seconds");
}

}  // namespace
}  // namespace shell
