/*
 * Checks number formatting against picture strings in which each # is a place. A table of literal
 * texts pins FormatPicture first, and the count tests then take its result as the reference for
 * FormatCount and PutSixPlaceCount. A wrong FormatPicture can therefore fail those tests too, so
 * look at the table first.
 */
#include "platform/picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(FormatPictureTest, PrintsThroughThePicture) {
  struct Case {
    const char* picture;
    double value;
    // Short numbers are padded to the picture's width: 1234 in the nine characters of "#,###,###"
    // gets four spaces. A number too wide is printed whole after a %, behind any leading text.
    // Rounding comes before that check: 99.995 becomes 100.00, which overflows "##.##".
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

TEST(FormatWithCommasTest, GroupsOfThree) {
  EXPECT_EQ(FormatWithCommas(0), "0");
  EXPECT_EQ(FormatWithCommas(999), "999");
  EXPECT_EQ(FormatWithCommas(1000), "1,000");
  EXPECT_EQ(FormatWithCommas(1234567), "1,234,567");
  // Beyond 32 bits, so the argument must not be narrowed on the way.
  EXPECT_EQ(FormatWithCommas(12345678901), "12,345,678,901");
}

TEST(FormatCountTest, MatchesThePicture) {
  const int64_t samples[] = {0,       1,        9,         10,      999,
                             1000,    1234,     9999,      10000,   99999,
                             100000,  123456,   999999,    1000000, 1234567,
                             9999999, 10000000, 123456789, -5,      -1234};
  // Starts filled and is reused throughout, so a FormatCount that appended or left a tail would
  // fail.
  std::string text = "left over";
  for (const char* picture : {"#,###,###", "##,###", "######", "###"}) {
    for (int64_t n : samples) {
      FormatCount(picture, n, &text);
      EXPECT_EQ(text, FormatPicture(picture, static_cast<double>(n)))
          << picture << " " << n;
    }
    // A step of 7 shares no factor with 10, so the last digit takes every value.
    for (int64_t n = 0; n <= 20000; n += 7) {
      FormatCount(picture, n, &text);
      ASSERT_EQ(text, FormatPicture(picture, static_cast<double>(n)))
          << picture << " " << n;
    }
  }
}

// The six places made in place are the picture's text wherever the number
// fits them.
TEST(FormatCountTest, SixPlacesInPlaceMatchThePicture) {
  for (const bool commas : {true, false}) {
    const char* picture = commas ? "##,###" : "######";
    const int64_t most = commas ? 99999 : 999999;
    for (int64_t n = 0; n <= most; n += n < 2000 ? 1 : 997) {
      // Exactly six characters with no room for a terminator, hence the explicit length below.
      char six[6];
      PutSixPlaceCount(n, commas, six);
      ASSERT_EQ(std::string(six, 6),
                FormatPicture(picture, static_cast<double>(n)))
          << picture << " " << n;
    }
    // The steps of 997 jump over the largest number that fits, so it is checked by itself.
    char six[6];
    PutSixPlaceCount(most, commas, six);
    EXPECT_EQ(std::string(six, 6), commas ? "99,999" : "999999");
  }
}

// Walks the shares a run shows, record after record, and compares every
// text with a fresh formatting: a reused text that should have changed
// shows here.
}  // namespace
}  // namespace platform
