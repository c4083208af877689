// The in-memory text screen: 25 rows of 80 cells, each a code-page-437 byte
// with a foreground (0-15, +16 for blink) and a background (0-7) colour.
// Programs draw only here; the terminal mirror paints it on a real terminal.
#ifndef PLATFORM_SCREEN_H_
#define PLATFORM_SCREEN_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t fg = 7;  // 0-15, plus 16 when blinking
  uint8_t bg = 0;  // 0-7
  bool operator==(const Cell&) const = default;
};

struct Screen {
  Cell cells[kRows][kColumns];
  int row = 1;     // cursor, 1-based
  int column = 1;  // 1-based; 81 means "wrap before the next character"
  uint8_t fg = 7;
  uint8_t bg = 0;
  // Bumped on every change, so the mirror knows when to paint.
  uint64_t version = 0;
  // The row the last line end was printed on (0 before the first).
  int last_line_row = 0;
};

// The one screen of the program.
Screen& TheScreen();

// DOS print semantics. Printing writes at the cursor in the current colours
// and moves the cursor on; a character that would go past column 80 wraps to
// the next row first, and a wrap or line end below row 25 scrolls the screen
// up. Writing the last cell of row 25 never scrolls by itself. A print that
// leaves every cell as it was (the same text again) is no change: the
// version stays and the change hook is not called.
void ClearScreen();  // blanks in the current background, cursor to 1,1
void Locate(int row, int column);
void SetColor(int fg, int bg);
void Print(std::string_view text);      // no line end
void PrintLine(std::string_view text);  // then cursor to column 1, next row

// Called after every change of the screen made outside a frame, and at the
// end of every frame, so a terminal mirror can paint on its own schedule
// while a long run prints its progress.
using ScreenChangeHook = void (*)();
void SetScreenChangeHook(ScreenChangeHook hook);

// A frame: the rows of one refresh that belong together (a record's number
// beside its title, a header line and the clear before it). While a frame
// is open the change hook is not called, so the mirror never shows half of
// one; it gets its chance to paint when the outermost frame ends. Nests.
void BeginFrame();
void EndFrame();
class ScopedFrame {
 public:
  ScopedFrame() { BeginFrame(); }
  ~ScopedFrame() { EndFrame(); }
  ScopedFrame(const ScopedFrame&) = delete;
  ScopedFrame& operator=(const ScopedFrame&) = delete;
};

// Whether a frame ended now would be painted. A loop over records draws
// its figures only then, and always for its last record, since what is
// not painted need not be formatted. True when no mirror says otherwise
// (in tests every frame counts).
bool FrameDue();
using FrameDueQuery = bool (*)();
void SetFrameDueQuery(FrameDueQuery query);

// Has the screen shown as it is, now: before a wait or a long step, so the
// last state reaches the terminal instead of waiting for a next change.
void ShowScreenNow();
using ShowScreenHook = void (*)();
void SetShowScreenHook(ShowScreenHook hook);

// The text of one row (80 bytes), for tests and captures.
std::string RowText(int row);
Cell CellAt(int row, int column);

}  // namespace platform

#endif  // PLATFORM_SCREEN_H_
