#include "platform/terminal_render.h"

#include "platform/cp437.h"

namespace platform {
namespace {

// ANSI colour numbers in DOS colour order: DOS counts blue as 1 and red as
// 4, ANSI the other way round.
constexpr int kAnsiColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(int n, std::string* out) { *out += std::to_string(n); }

void AppendPosition(int row, int column, std::string* out) {
  *out += "\x1b[";
  AppendNumber(row, out);
  *out += ';';
  AppendNumber(column, out);
  *out += 'H';
}

bool IsBlank(const Cell& cell) {
  const bool space = cell.ch == ' ' || cell.ch == 0 || cell.ch == 255;
  return space && (cell.bg & 7) == 0;
}

}  // namespace

std::string ColorSequence(uint8_t fg, uint8_t bg) {
  // Starting from 0 clears a blink left over from the previous cell.
  std::string out = "\x1b[0;";
  if (fg & 16) out += "5;";
  const int base = (fg & 8) ? 90 : 30;  // 8-15 are the bright colours
  AppendNumber(base + kAnsiColor[fg & 7], &out);
  out += ';';
  AppendNumber(40 + kAnsiColor[bg & 7], &out);
  out += 'm';
  return out;
}

std::string RenderDiff(const Screen& shown, const Screen& now, bool full) {
  std::string out;
  if (full) out = "\x1b[0m\x1b[2J";
  // Where the terminal's cursor is and which colours it writes in; unknown
  // at the start, since nothing is assumed about what came before.
  int cursor_row = -1, cursor_column = -1;
  bool colored = false;
  uint8_t fg = 0, bg = 0;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const Cell& cell = now.cells[row][column];
      if (!full && cell == shown.cells[row][column]) continue;
      if (row != cursor_row || column != cursor_column) {
        AppendPosition(row + 1, column + 1, &out);
      }
      const uint8_t cell_fg = cell.fg & 31, cell_bg = cell.bg & 7;
      if (!colored || cell_fg != fg || cell_bg != bg) {
        out += ColorSequence(cell_fg, cell_bg);
        colored = true;
        fg = cell_fg;
        bg = cell_bg;
      }
      out += Cp437Glyph(cell.ch);
      // Past column 80 the cursor stays put (no autowrap), so the next row
      // always starts with a position.
      cursor_row = row;
      cursor_column = column + 1;
    }
  }
  return out;
}

int LastUsedRow(const Screen& screen) {
  int last = screen.row < 1 ? 1 : (screen.row > kRows ? kRows : screen.row);
  for (int row = kRows; row > last; --row) {
    for (const Cell& cell : screen.cells[row - 1]) {
      if (!IsBlank(cell)) return row;
    }
  }
  return last;
}

}  // namespace platform
