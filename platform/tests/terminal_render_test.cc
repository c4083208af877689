/*
 * Checks the escape text RenderDiff sends to turn one screen into another, along with
 * ColorSequence and LastUsedRow. Tests of small edits compare exact strings, which fixes when a
 * position or colour is sent again. Tests with random screens replay the output on FakeTerminal
 * and compare its cells with the wanted screen. In the long replay each diff builds on the one
 * before, so the terminal and the shown screen must advance together.
 */
#include "platform/terminal_render.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/cp437.h"

namespace platform {
namespace {

Screen Blank() { return Screen{}; }

// Row and column count from 1, like the positions in the escape sequences; the cell array counts
// from 0.
void Put(Screen& screen, int row, int column, uint8_t ch, uint8_t fg = 7,
         uint8_t bg = 0) {
  screen.cells[row - 1][column - 1] = Cell{ch, fg, bg};
}

TEST(RenderDiffTest, UnchangedScreenSendsNothing) {
  Screen screen = Blank();
  EXPECT_EQ(RenderDiff(screen, screen, false), "");
  Put(screen, 25, 80, 201, 14, 1);
  EXPECT_EQ(RenderDiff(screen, screen, false), "");
  // Only the cells count: the cursor is not shown by the terminal.
  Screen moved = screen;
  moved.row = 10;
  moved.version = 99;
  EXPECT_EQ(RenderDiff(screen, moved, false), "");
}

TEST(RenderDiffTest, OneChangedCellIsOnePositionedWrite) {
  const Screen shown = Blank();
  Screen now = shown;
  Put(now, 3, 5, 'X', 1, 4);
  // DOS colours hold blue in bit 0 and red in bit 2, ANSI colours the other way round, so
  // foreground 1 becomes 34 and background 4 becomes 41.
  EXPECT_EQ(RenderDiff(shown, now, false), "\x1b[3;5H\x1b[0;34;41mX");
}

struct ColorCase {
  uint8_t fg;
  uint8_t bg;
  const char* sequence;
};

// Foregrounds 8 to 15 use the bright codes 90 to 97, and adding 16 asks for blinking, code 5. So
// 14 + 16 on 4 gives 0;5;93;41. The leading 0 resets the attributes, without which blinking would
// last into later cells.
TEST(ColorSequenceTest, DosColorsMapToAnsi) {
  const ColorCase cases[] = {
      {0, 0, "\x1b[0;30;40m"},         {1, 0, "\x1b[0;34;40m"},
      {2, 0, "\x1b[0;32;40m"},         {3, 0, "\x1b[0;36;40m"},
      {4, 0, "\x1b[0;31;40m"},         {5, 0, "\x1b[0;35;40m"},
      {6, 0, "\x1b[0;33;40m"},         {7, 0, "\x1b[0;37;40m"},
      {8, 0, "\x1b[0;90;40m"},         {9, 0, "\x1b[0;94;40m"},
      {10, 0, "\x1b[0;92;40m"},        {11, 0, "\x1b[0;96;40m"},
      {12, 0, "\x1b[0;91;40m"},        {13, 0, "\x1b[0;95;40m"},
      {14, 0, "\x1b[0;93;40m"},        {15, 0, "\x1b[0;97;40m"},
      {7, 1, "\x1b[0;37;44m"},         {7, 2, "\x1b[0;37;42m"},
      {7, 3, "\x1b[0;37;46m"},         {7, 4, "\x1b[0;37;41m"},
      {7, 5, "\x1b[0;37;45m"},         {7, 6, "\x1b[0;37;43m"},
      {7, 7, "\x1b[0;37;47m"},         {16, 0, "\x1b[0;5;30;40m"},
      {15 + 16, 1, "\x1b[0;5;97;44m"}, {14 + 16, 4, "\x1b[0;5;93;41m"},
  };
  for (const ColorCase& c : cases) {
    EXPECT_EQ(ColorSequence(c.fg, c.bg), c.sequence)
        << "fg " << int{c.fg} << " bg " << int{c.bg};
  }
}

TEST(RenderDiffTest, ContiguousCellsShareOnePositionAndColor) {
  const Screen shown = Blank();
  Screen now = shown;
  Put(now, 2, 10, 'A');
  Put(now, 2, 11, 'B');
  Put(now, 2, 12, 'C', 14);  // new colour, no new position
  Put(now, 2, 20, 'D', 14);  // new position, same colour
  Put(now, 3, 1, 'E', 14);   // next row always needs a position
  EXPECT_EQ(RenderDiff(shown, now, false),
            "\x1b[2;10H\x1b[0;37;40mAB\x1b[0;93;40mC\x1b[2;20HD\x1b[3;1HE");
}

// The two cells are neighbours in memory, but with autowrap off the terminal's cursor stays in
// column 80 after the x, so the y needs a position of its own.
TEST(RenderDiffTest, LastColumnIsFollowedByAPositionOnTheNextRow) {
  const Screen shown = Blank();
  Screen now = shown;
  Put(now, 1, 80, 'x');
  Put(now, 2, 1, 'y');
  EXPECT_EQ(RenderDiff(shown, now, false),
            "\x1b[1;80H\x1b[0;37;40mx\x1b[2;1Hy");
}

TEST(RenderDiffTest, ColorChangeAloneRepaintsTheCell) {
  Screen shown = Blank();
  Put(shown, 5, 5, 'Q', 7, 0);
  Screen now = shown;
  // Glyph and base colour stay the same; only the 16 for blinking is added, and that must be
  // enough to send the cell.
  Put(now, 5, 5, 'Q', 7 + 16, 0);
  EXPECT_EQ(RenderDiff(shown, now, false), "\x1b[5;5H\x1b[0;5;37;40mQ");
}

TEST(RenderDiffTest, BytesAreSentAsGlyphs) {
  const Screen shown = Blank();
  Screen now = shown;
  // Sent raw, values such as 10, 13 and 27 would move the cursor or start a sequence instead of
  // filling a cell.
  const uint8_t bytes[] = {0, 1, 7, 8, 10, 13, 27, 127, 130, 179, 201, 255};
  for (int i = 0; i < static_cast<int>(sizeof bytes); ++i) {
    Put(now, 1, i + 1, bytes[i]);
  }
  std::string glyphs;
  for (uint8_t b : bytes) glyphs += Cp437Glyph(b);
  EXPECT_EQ(RenderDiff(shown, now, false), "\x1b[1;1H\x1b[0;37;40m" + glyphs);
  // The expected output above is built with Cp437Glyph itself, so this literal is what pins the
  // glyphs down.
  EXPECT_EQ(glyphs, " ☺•◘◙♪←⌂é│╔\u00A0");
}

// The control bytes of `out` are exactly the ESC starting each CSI
// sequence; checks that each sequence is complete.
void ExpectOnlyWellFormedSequences(const std::string& out) {
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c == 0x1b) {
      ASSERT_LT(i + 1, out.size());
      ASSERT_EQ(out[i + 1], '[') << "at " << i;
      size_t j = i + 2;
      while (j < out.size() && (out[j] == ';' || out[j] == '?' ||
                                (out[j] >= '0' && out[j] <= '9'))) {
        ++j;
      }
      ASSERT_LT(j, out.size()) << "cut-off sequence at " << i;
      ASSERT_TRUE(out[j] == 'H' || out[j] == 'm' || out[j] == 'J')
          << "at " << i;
      // Continues from the final letter, which the loop's increment then steps over.
      i = j;
    } else {
      // Bytes of multi-byte UTF-8 glyphs are 0x80 or higher and pass both checks.
      ASSERT_GE(c, 0x20) << "at " << i;
      ASSERT_NE(c, 0x7f) << "at " << i;
    }
  }
}

Screen RandomScreen(std::mt19937& random) {
  Screen screen;
  for (auto& row : screen.cells) {
    for (Cell& cell : row) {
      // Braces evaluate their arguments from left to right, so a fixed seed gives the same screen
      // on each run.
      cell = Cell{static_cast<uint8_t>(random() % 256),
                  static_cast<uint8_t>(random() % 32),
                  static_cast<uint8_t>(random() % 8)};
    }
  }
  return screen;
}

// Changes a few cells, and some runs of them, as programs do.
Screen Edited(Screen screen, std::mt19937& random) {
  // Zero edits can come up too, which leaves the screen as it was.
  const int edits = random() % 40;
  for (int i = 0; i < edits; ++i) {
    const int row = random() % kRows;
    int column = random() % kColumns;
    const int run = 1 + random() % 12;
    const Cell cell{static_cast<uint8_t>(random() % 256),
                    static_cast<uint8_t>(random() % 32),
                    static_cast<uint8_t>(random() % 8)};
    // A run is cut at the right edge: from index 78, a run of 12 changes just two cells.
    for (int k = 0; k < run && column < kColumns; ++k, ++column) {
      screen.cells[row][column] = cell;
    }
  }
  return screen;
}

// A terminal as far as the renderer drives it: CSI row;col H, SGR, CSI 2J,
// UTF-8 glyphs, autowrap off. Remembers each cell's glyph and SGR text.
class FakeTerminal {
 public:
  // Expects complete sequences, since it looks for the final letter without checking for the end
  // of the text.
  void Apply(const std::string& out) {
    size_t i = 0;
    while (i < out.size()) {
      if (out[i] == '\x1b') {
        size_t j = i + 2;
        while (out[j] == ';' || (out[j] >= '0' && out[j] <= '9')) ++j;
        const std::string parameters = out.substr(i + 2, j - i - 2);
        if (out[j] == 'H') {
          // stoi stops at the semicolon, so "3;5" gives row index 2 here and column index 4 below.
          row_ = std::stoi(parameters) - 1;
          column_ = std::stoi(parameters.substr(parameters.find(';') + 1)) - 1;
        } else if (out[j] == 'm') {
          // Replaces the colour text instead of adding to it, which fits sequences that begin with
          // a reset.
          sgr_ = out.substr(i, j + 1 - i);
        } else if (out[j] == 'J') {
          for (auto& r : cells_) {
            // This text matches no colour and glyph, so a cell not repainted after a clear makes
            // Shows() fail.
            for (std::string& cell : r) cell = "cleared";
          }
        }
        i = j + 1;
        continue;
      }
      size_t length = 1;
      // Continuation bytes have 10 as their top bits; they belong to the same glyph, so three
      // bytes of ☺ fill one cell.
      while (i + length < out.size() &&
             (static_cast<unsigned char>(out[i + length]) & 0xC0) == 0x80) {
        ++length;
      }
      cells_[row_][column_] = sgr_ + out.substr(i, length);
      // Without autowrap the cursor stays in the last column until the next position.
      if (column_ < kColumns - 1) ++column_;
      i += length;
    }
  }

  bool Shows(const Screen& screen) const {
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        const Cell& cell = screen.cells[r][c];
        if (cells_[r][c] !=
            ColorSequence(cell.fg, cell.bg) + Cp437Glyph(cell.ch)) {
          return false;
        }
      }
    }
    return true;
  }

 private:
  std::string cells_[kRows][kColumns];
  int row_ = 0, column_ = 0;
  std::string sgr_;
};

TEST(RenderDiffTest, FullPaintThenDiffsReproduceEveryScreen) {
  std::mt19937 random(4711);
  FakeTerminal terminal;
  Screen shown = RandomScreen(random);
  const std::string first = RenderDiff(Blank(), shown, true);
  // Searching backwards from 0 can match only at the start, so this checks the prefix.
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[2J\x1b[1;1H", 0), 0u);
  ExpectOnlyWellFormedSequences(first);
  terminal.Apply(first);
  ASSERT_TRUE(terminal.Shows(shown));
  for (int step = 0; step < 200; ++step) {
    const Screen now = Edited(shown, random);
    const std::string diff = RenderDiff(shown, now, false);
    ExpectOnlyWellFormedSequences(diff);
    terminal.Apply(diff);
    ASSERT_TRUE(terminal.Shows(now)) << "step " << step;
    shown = now;
  }
}

TEST(RenderDiffTest, FullPaintIgnoresWhatWasShown) {
  std::mt19937 random(99);
  const Screen screen = RandomScreen(random);
  FakeTerminal terminal;
  // Passing the same screen twice would give an empty diff, so whatever is painted comes from
  // asking for a full paint.
  terminal.Apply(RenderDiff(screen, screen, true));
  EXPECT_TRUE(terminal.Shows(screen));
}

struct LastRowCase {
  int cursor_row;
  int filled_row;  // 0: none
  Cell cell;
  int expected;
};

// The result is the larger of the cursor row, clamped to 1 to 25, and the lowest row with a
// visible cell: cursor 3 with a letter in row 12 gives 12, cursor 20 gives 20.
TEST(LastUsedRowTest, CursorOrLowestVisibleCell) {
  const LastRowCase cases[] = {
      {1, 0, {}, 1},
      {7, 0, {}, 7},
      {3, 12, Cell{'A', 7, 0}, 12},
      {20, 12, Cell{'A', 7, 0}, 20},
      {1, 25, Cell{196, 7, 0}, 25},
      {1, 9, Cell{' ', 7, 1}, 9},  // a coloured blank is visible
      {1, 9, Cell{0, 7, 0}, 1},    // byte 0 shows as a blank
      {1, 9, Cell{255, 7, 0}, 1},  // and so does 255
      {26, 0, {}, 25},             // out-of-range cursor rows are clamped
      {0, 0, {}, 1},
  };
  for (const LastRowCase& c : cases) {
    Screen screen = Blank();
    screen.row = c.cursor_row;
    if (c.filled_row > 0) screen.cells[c.filled_row - 1][40] = c.cell;
    EXPECT_EQ(LastUsedRow(screen), c.expected)
        << "cursor " << c.cursor_row << " filled " << c.filled_row;
  }
}

}  // namespace
}  // namespace platform
