/*
 * Checks AsciiUpper over all 256 byte values, and its text and in-place forms against one sample.
 */
#include "platform/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(AsciiUpperTest, OnlyTheLettersAToZChange) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const char expected =
        b >= 'a' && b <= 'z' ? static_cast<char>(b - 'a' + 'A') : c;
    EXPECT_EQ(AsciiUpper(c), expected) << "byte " << b;
  }
}

TEST(AsciiUpperTest, TextFormsAgreeAndKeepCodePageBytes) {
  // Backquote and brace, the neighbours of a and z, and the bytes from 0x80 up must stay as they
  // are.
  const std::string text = "c:\\mm\\Pi\x82 z{`@\x84\xff";
  const std::string upper = "C:\\MM\\PI\x82 Z{`@\x84\xff";
  EXPECT_EQ(AsciiUpper(std::string_view(text)), upper);
  std::string in_place = text;
  AsciiUpperInPlace(&in_place);
  EXPECT_EQ(in_place, upper);
}

}  // namespace
}  // namespace platform
