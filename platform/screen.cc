#include "platform/screen.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

Screen the_screen;
ScreenChangeHook change_hook = nullptr;
FrameDueQuery frame_due_query = nullptr;
ShowScreenHook show_screen_hook = nullptr;
int open_frames = 0;

void Changed() {
  ++the_screen.version;
  if (change_hook && open_frames == 0) change_hook();
}

void ScrollUp(Screen& s) {
  std::memmove(&s.cells[0], &s.cells[1], sizeof(s.cells[0]) * (kRows - 1));
  for (Cell& c : s.cells[kRows - 1]) c = Cell{' ', s.fg, s.bg};
}

// Moves the cursor to column 1 of the next row, scrolling at the bottom.
void NextRow(Screen& s) {
  s.column = 1;
  if (s.row < kRows) {
    ++s.row;
  } else {
    ScrollUp(s);
  }
}

}  // namespace

Screen& TheScreen() { return the_screen; }

void SetScreenChangeHook(ScreenChangeHook hook) { change_hook = hook; }

void BeginFrame() { ++open_frames; }

void EndFrame() {
  if (open_frames > 0) --open_frames;
  if (open_frames == 0 && change_hook) change_hook();
}

bool FrameDue() { return frame_due_query ? frame_due_query() : true; }

void SetFrameDueQuery(FrameDueQuery query) { frame_due_query = query; }

void ShowScreenNow() {
  if (show_screen_hook) show_screen_hook();
}

void SetShowScreenHook(ShowScreenHook hook) { show_screen_hook = hook; }

void ClearScreen() {
  Screen& s = the_screen;
  for (auto& row : s.cells) {
    for (Cell& c : row) c = Cell{' ', s.fg, s.bg};
  }
  s.row = 1;
  s.column = 1;
  Changed();
}

void Locate(int row, int column) {
  Screen& s = the_screen;
  s.row = std::clamp(row, 1, kRows);
  s.column = std::clamp(column, 1, kColumns);
}

void SetColor(int fg, int bg) {
  the_screen.fg = static_cast<uint8_t>(fg & 31);
  the_screen.bg = static_cast<uint8_t>(bg & 7);
}

void Print(std::string_view text) {
  Screen& s = the_screen;
  // The programs print their progress several times per record, mostly
  // the same texts again: the cells are written a row piece at a time with
  // the colours held in locals, and a print that changes no cell is no
  // change for the mirror.
  const uint8_t fg = s.fg, bg = s.bg;
  bool changed = false;
  size_t i = 0;
  while (i < text.size()) {
    // The wrap is deferred until a character needs the cell, so that
    // writing the very last cell of the screen does not scroll it.
    if (s.column > kColumns) {
      NextRow(s);
      changed = true;  // the cursor moved to a new row, maybe scrolling
    }
    Cell* out = &s.cells[s.row - 1][s.column - 1];
    const size_t n = std::min(static_cast<size_t>(kColumns - s.column + 1),
                              text.size() - i);
    for (size_t k = 0; k < n; ++k) {
      const Cell cell{static_cast<uint8_t>(text[i + k]), fg, bg};
      if (!(out[k] == cell)) {
        out[k] = cell;
        changed = true;
      }
    }
    s.column += static_cast<int>(n);
    i += n;
  }
  if (changed) Changed();
}

void PrintLine(std::string_view text) {
  Print(text);
  the_screen.last_line_row = the_screen.row;
  NextRow(the_screen);
  Changed();
}

std::string RowText(int row) {
  std::string text(kColumns, ' ');
  for (int c = 0; c < kColumns; ++c) {
    text[c] = static_cast<char>(the_screen.cells[row - 1][c].ch);
  }
  return text;
}

Cell CellAt(int row, int column) {
  return the_screen.cells[row - 1][column - 1];
}

}  // namespace platform
