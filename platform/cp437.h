// Code page 437, the character set of the PC text screen, and its Unicode
// equivalents: the mirror paints each screen byte as its glyph, and typed
// Unicode characters become screen bytes again.
#ifndef PLATFORM_CP437_H_
#define PLATFORM_CP437_H_

#include <cstdint>

namespace platform {

// The UTF-8 text of the glyph that the PC shows for `byte`. Byte 0 shows as
// a space; 1-31 and 127 show their picture glyphs (☺, ♥, ►, ⌂ ...), never a
// control character, so the result is always safe to send to a terminal.
const char* Cp437Glyph(uint8_t byte);

// The byte whose glyph is the Unicode code point `cp`, or -1 when code page
// 437 has none. The control code points 0-31 and 127 are not text and give
// -1; the picture glyphs give their bytes 1-31 and 127, so that every glyph
// maps back to the byte it came from.
int Cp437FromUnicode(char32_t cp);

}  // namespace platform

#endif  // PLATFORM_CP437_H_
