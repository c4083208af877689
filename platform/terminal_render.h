// The bytes that bring a terminal from showing one screen to showing
// another, kept apart from the terminal itself so that they can be tested
// and measured without one.
#ifndef PLATFORM_TERMINAL_RENDER_H_
#define PLATFORM_TERMINAL_RENDER_H_

#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace platform {

// The escape sequences and UTF-8 glyphs that make a terminal showing
// `shown` at its top left show `now`: only the cells that differ, each
// positioned only when it does not follow the previous one and coloured
// only when its colours differ from the previous one. With `full`, the
// terminal is cleared first and every cell is painted. Assumes autowrap is
// off; every byte of the screen is sent as its code page 437 glyph, so the
// result holds no control byte apart from the ESC of each sequence.
std::string RenderDiff(const Screen& shown, const Screen& now, bool full);

// The SGR sequence for a DOS colour pair: foreground 0-15 (+16 to blink),
// background 0-7.
std::string ColorSequence(uint8_t fg, uint8_t bg);

// The lowest row (1-25) that holds the cursor or anything visible: the
// shell prompt goes on the line below it when the program ends.
int LastUsedRow(const Screen& screen);

}  // namespace platform

#endif  // PLATFORM_TERMINAL_RENDER_H_
