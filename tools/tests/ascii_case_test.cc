/*
 * Runs AsciiUpper and AsciiLower over the same texts; '@', '[', '`' and '{' sit directly beside
 * the letter ranges, so a bound off by one would change them.
 */
#include "tools/ascii_case.h"

#include <gtest/gtest.h>

namespace tools {
namespace {

TEST(AsciiCaseTest, ChangesOnlyPlainLetters) {
  struct Case {
    std::string text, upper, lower;
  };
  const Case cases[] = {
      {"Chocolate Cake", "CHOCOLATE CAKE", "chocolate cake"},
      {"Caf\x82 #1 ~ [a]{z}", "CAF\x82 #1 ~ [A]{Z}", "caf\x82 #1 ~ [a]{z}"},
      {"Rx_none @`", "RX_NONE @`", "rx_none @`"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AsciiUpper(c.text), c.upper);
    EXPECT_EQ(AsciiLower(c.text), c.lower);
  }
}

}  // namespace
}  // namespace tools
