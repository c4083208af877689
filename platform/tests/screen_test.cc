/*
 * Exercises the text screen through its printing calls and reads the result back as cells, row
 * text and cursor position. The tests share the one screen behind TheScreen(), so SetUp replaces
 * it before each test and no colour or cursor carries over. Rows and columns count from 1, while
 * offsets into RowText count from 0.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheScreen() = Screen{};
    ClearScreen();
  }
};

TEST_F(ScreenTest, PrintLeavesTheCursorBehindTheText) {
  Locate(3, 5);
  SetColor(14, 1);
  Print("Cake");
  EXPECT_EQ(TheScreen().row, 3);
  EXPECT_EQ(TheScreen().column, 9);
  EXPECT_EQ(RowText(3).substr(4, 4), "Cake");
  EXPECT_EQ(CellAt(3, 5).fg, 14);
  EXPECT_EQ(CellAt(3, 5).bg, 1);
}

TEST_F(ScreenTest, LongTextWrapsToTheNextRow) {
  // Columns 78 to 80 take "abc", and "de" goes on at column 1 of row 6.
  Locate(5, 78);
  Print("abcde");
  EXPECT_EQ(RowText(5).substr(77), "abc");
  EXPECT_EQ(RowText(6).substr(0, 2), "de");
}

TEST_F(ScreenTest, TheLastCellNeverScrolls) {
  Locate(1, 1);
  Print("top");
  Locate(25, 79);
  Print("XY");
  EXPECT_EQ(RowText(1).substr(0, 3), "top");
  EXPECT_EQ(CellAt(25, 80).ch, 'Y');
}

TEST_F(ScreenTest, ALineEndOnTheLastRowScrolls) {
  Locate(1, 1);
  Print("top");
  Locate(25, 1);
  PrintLine("bottom");
  EXPECT_EQ(RowText(24).substr(0, 6), "bottom");
  EXPECT_EQ(RowText(1).substr(0, 3), "   ");
  EXPECT_EQ(TheScreen().row, 25);
}

TEST_F(ScreenTest, EightyColumnsAndALineEndMoveOneRow) {
  Locate(4, 1);
  PrintLine(std::string(80, '='));
  EXPECT_EQ(TheScreen().row, 5);
  EXPECT_EQ(TheScreen().column, 1);
}

TEST_F(ScreenTest, ClearFillsWithTheBackground) {
  SetColor(7, 1);
  ClearScreen();
  EXPECT_EQ(CellAt(12, 40).bg, 1);
  EXPECT_EQ(CellAt(12, 40).ch, ' ');
  EXPECT_EQ(TheScreen().row, 1);
}

}  // namespace
}  // namespace platform
