// The terminal mirror: shows TheScreen() on the terminal the program runs in
// and reads its keys. The terminal is in raw mode while the mirror runs, with
// the hardware cursor hidden (the programs draw their own) and autowrap off,
// so that painting the last cell of the screen never scrolls it.
#ifndef PLATFORM_TERMINAL_H_
#define PLATFORM_TERMINAL_H_

#include <cstdint>
#include <string>

namespace platform {

// Takes over the terminal. Returns false, and sets *error to one clear line,
// when stdin or stdout is not a terminal. Also restores the terminal when the
// program is ended by SIGINT, SIGTERM, SIGHUP or SIGQUIT, or by exit().
bool TerminalStart(std::string* error);

// Paints what changed on TheScreen() since the last paint, in one write.
// Without `force`, paints at most every 30 ms, so a program that prints
// quickly does not flood the terminal. While the terminal is smaller than
// 80x25 a notice asking to enlarge it is shown instead of the screen.
void TerminalPaint(bool force);

// Whether TerminalPaint(false) would paint now (the interval since the last
// paint has passed), so a program can leave unformatted what would not be
// shown. After a no, the next few asks say no without looking: a frame
// comes due within a few asks of the interval's end.
bool TerminalFrameDue();

// The clock the paint interval is measured on, in seconds; tests step one
// of their own instead of waiting. nullptr puts the real one back.
using PaintClockSource = double (*)();
void SetPaintClock(PaintClockSource source);

// Never waits: the next key text ("" when no key waits, one character for
// an ordinary key, "\0" + scan code for an extended key). Paints first when
// the screen changed, because a program that waits for a key must show its
// screen. While the terminal is too small keys are dropped: the user
// cannot see what they would act on.
std::string TerminalPollKey();

// Forgets every key typed so far, read or not, so that what was typed
// during a long run does not answer a question asked after it.
void TerminalDiscardInput();

// Gives the terminal back: the last changes painted, colours, cursor,
// autowrap and modes restored, and the cursor put on a new line below what
// the program printed, where the shell prompt belongs. Keys typed and not
// taken are dropped, so they never reach the shell. When the terminal is
// too small for the screen, the screen's lines follow, printed plainly.
// Safe to call twice, and without TerminalStart().
void TerminalStop();

// Bytes written to the terminal so far, for measuring the painting.
uint64_t TerminalBytesWritten();

}  // namespace platform

#endif  // PLATFORM_TERMINAL_H_
