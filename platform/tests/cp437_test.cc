/*
 * Checks the code page 437 mapping both ways: Cp437Glyph from a byte to UTF-8 text, and
 * Cp437FromUnicode from a code point to a byte, or -1 when there is none. Tables pin known pairs
 * first; loops over the byte values then check that the glyphs are well formed, distinct and map
 * back. DecodeSingleCodePoint joins the two directions by turning a glyph's text into the code
 * point that the reverse lookup takes.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace platform {
namespace {

struct GlyphCase {
  int byte;
  const char* glyph;
};

TEST(Cp437GlyphTest, KnownBytes) {
  // Bytes 0 and 32 share the space, while 255 has the no-break space, a code point of its own.
  const GlyphCase cases[] = {
      {0, " "},        {1, "☺"},   {2, "☻"},   {3, "♥"},   {8, "◘"},
      {10, "◙"},       {13, "♪"},  {16, "►"},  {27, "←"},  {31, "▼"},
      {32, " "},       {65, "A"},  {126, "~"}, {127, "⌂"}, {128, "Ç"},
      {130, "é"},      {156, "£"}, {176, "░"}, {179, "│"}, {186, "║"},
      {187, "╗"},      {188, "╝"}, {191, "┐"}, {192, "└"}, {196, "─"},
      {200, "╚"},      {201, "╔"}, {205, "═"}, {217, "┘"}, {218, "┌"},
      {219, "█"},      {225, "ß"}, {227, "π"}, {248, "°"}, {254, "■"},
      {255, "\u00A0"},
  };
  for (const GlyphCase& c : cases) {
    EXPECT_EQ(std::string(Cp437Glyph(static_cast<uint8_t>(c.byte))), c.glyph)
        << "byte " << c.byte;
  }
}

struct ReverseCase {
  char32_t cp;
  int byte;
};

TEST(Cp437FromUnicodeTest, KnownCodePoints) {
  // Control codes give -1 although the bytes of the same value have glyphs: byte 31 shows as ▼, so
  // only that character leads to 31, not U+001F. The same holds for 127 and ⌂.
  const ReverseCase cases[] = {
      {U' ', 32},    {U'A', 65},  {U'~', 126}, {U'é', 130},    {U'Ç', 128},
      {U'│', 179},   {U'╔', 201}, {U'═', 205}, {U'░', 176},    {U'\u00A0', 255},
      {U'☺', 1},     {U'⌂', 127}, {U'€', -1},  {U'ő', -1},     {U'\u4E2D', -1},
      {0x1F600, -1}, {0, -1},     {U'\t', -1}, {U'\r', -1},    {0x1B, -1},
      {0x1F, -1},    {0x7F, -1},  {0x80, -1},  {0x10FFFF, -1},
  };
  for (const ReverseCase& c : cases) {
    EXPECT_EQ(Cp437FromUnicode(c.cp), c.byte)
        << "code point U+" << std::hex << static_cast<uint32_t>(c.cp);
  }
}

// Decodes `text` as exactly one UTF-8 encoded code point; -1 when it is not.
int64_t DecodeSingleCodePoint(const std::string& text) {
  if (text.empty()) return -1;
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t length = 0;
  uint32_t cp = 0;
  // The top bits of the first byte give the length, and its remaining bits begin the code point.
  if (lead < 0x80) {
    length = 1;
    cp = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return -1;
  }
  // Refuses a cut-off sequence as well as text after the first code point.
  if (text.size() != length) return -1;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return -1;
    // Each further byte adds six bits: é is C3 A9, so 3 shifted by six, plus 0x29, gives 0xE9.
    cp = (cp << 6) | (next & 0x3F);
  }
  // Overlong forms are not valid UTF-8.
  static constexpr uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  // For example C0 80 decodes to 0 in two bytes, below the 0x80 that needs two, and is refused.
  if (cp < kMinimum[length] || cp > 0x10FFFF) return -1;
  // Surrogates belong to UTF-16 and are not valid in UTF-8.
  if (cp >= 0xD800 && cp <= 0xDFFF) return -1;
  return cp;
}

// RenderDiff puts these glyphs into the terminal's output as they are, so a control byte in one
// would be obeyed instead of shown.
TEST(Cp437GlyphTest, EveryGlyphIsOnePrintableCodePoint) {
  for (int b = 0; b < 256; ++b) {
    const std::string glyph = Cp437Glyph(static_cast<uint8_t>(b));
    const int64_t cp = DecodeSingleCodePoint(glyph);
    // Also fails for the -1 of a glyph that does not decode.
    EXPECT_GE(cp, 0x20) << "byte " << b;
    EXPECT_NE(cp, 0x7F) << "byte " << b;
    for (unsigned char u : glyph) EXPECT_GE(u, 0x20) << "byte " << b;
  }
}

TEST(Cp437GlyphTest, GlyphsAreDistinctApartFromByteZero) {
  for (int a = 1; a < 256; ++a) {
    for (int b = a + 1; b < 256; ++b) {
      EXPECT_STRNE(Cp437Glyph(static_cast<uint8_t>(a)),
                   Cp437Glyph(static_cast<uint8_t>(b)))
          << "bytes " << a << " and " << b;
    }
  }
}

TEST(Cp437FromUnicodeTest, EveryGlyphMapsBackToItsByte) {
  // Starts at 1 because byte 0 shows as a space, which maps back to 32.
  for (int b = 1; b < 256; ++b) {
    const int64_t cp =
        DecodeSingleCodePoint(Cp437Glyph(static_cast<uint8_t>(b)));
    // Stops the test before a -1 is cast to an unsigned code point.
    ASSERT_GE(cp, 0) << "byte " << b;
    EXPECT_EQ(Cp437FromUnicode(static_cast<char32_t>(cp)), b) << "byte " << b;
  }
}

}  // namespace
}  // namespace platform
