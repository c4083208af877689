// Code page 437, the character set of the PC text screen, and its Unicode
// equivalents: the mirror paints each screen byte as its glyph, and typed
// Unicode characters become screen bytes again.
#ifndef PLATFORM_CP437_H_
#define PLATFORM_CP437_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// The glyphs of a code page 437 text as UTF-8, byte by byte as the screen
// shows them: what a line on standard output or error says for it.
std::string Cp437ToUtf8(std::string_view text);

// The length of the UTF-8 character at `at` (a code point in *cp), or 0
// when the bytes there are not UTF-8.
size_t DecodeUtf8(std::string_view utf8, size_t at, char32_t* cp);

// The code page 437 text of a UTF-8 one; false when it is not UTF-8 or
// holds a character that code page has no byte for. `bad_at`, when given,
// is set to the offset of the first character that failed.
bool Cp437FromUtf8(std::string_view utf8, std::string* text,
                   size_t* bad_at = nullptr);

}  // namespace platform

#endif  // PLATFORM_CP437_H_
