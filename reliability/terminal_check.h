// What reaches the terminal: only positions, colours and glyphs, whatever
// bytes the screen holds (titles with escape sequences, colour numbers
// above 15).
#ifndef RELIABILITY_TERMINAL_CHECK_H_
#define RELIABILITY_TERMINAL_CHECK_H_

#include <string>
#include <string_view>

namespace reliability {

// Empty when `bytes` holds nothing but cursor positions, the clear, the
// colour sequences of the 16 colours (bright and blinking included) and
// UTF-8 glyphs; else what is wrong.
std::string CheckTerminalBytes(std::string_view bytes);

// The in-memory screen painted whole, as the terminal would get it, and
// checked.
std::string CheckPaintedScreen();

}  // namespace reliability

#endif  // RELIABILITY_TERMINAL_CHECK_H_
