/*
 * Builds work-file lines from a key, title, number and directory, then checks them by fixed byte
 * offsets, where offset 60 is column 61. The same lines go through the report-line functions,
 * which must keep the title, number and directory at offsets 0, 61 and 68. Lines cut short must
 * give blanks or an empty title.
 */
#include "mmdb/work_file_line.h"

#include <gtest/gtest.h>

#include <string>

namespace mmdb {
namespace {

TEST(WorkFileLineTest, TheColumnsHoldForEveryRecipeNumber) {
  struct Case {
    long number;
    // Six number columns and four spaces; 1000003 has seven digits, so it takes one space and the
    // directory stays at offset 130.
    const char* columns_121_to_130;
  } cases[] = {
      {5, "     5    "},      {999, "   999    "},    {1000, " 1,000    "},
      {1234, " 1,234    "},   {12345, "12,345    "},  {99999, "99,999    "},
      {100000, "100000    "}, {999999, "999999    "}, {1000003, "1000003   "},
  };
  for (const Case& c : cases) {
    std::string line = WorkFileLine("SOUP", "Soup", c.number, "C:\\MM\\");
    EXPECT_EQ(line.substr(0, 4), "SOUP");
    EXPECT_EQ(line.substr(60, 4), "Soup");
    EXPECT_EQ(line.substr(120, 10), c.columns_121_to_130) << c.number;
    EXPECT_EQ(line.substr(130), "C:\\MM\\") << c.number;
    // The report line keeps the directory in column 69.
    std::string entry = EntryLine(line);
    EXPECT_EQ(entry.substr(0, 4), "Soup");
    EXPECT_EQ(entry.substr(60, 1), " ");
    EXPECT_EQ(entry.substr(61, 7), std::string(c.columns_121_to_130, 7));
    EXPECT_EQ(entry.substr(68), "C:\\MM\\") << c.number;
  }
}

TEST(WorkFileLineTest, KeyAndTitleAreCutOrPaddedToSixtyColumns) {
  std::string long_title(70, 'x');
  std::string line = WorkFileLine(long_title, "", 1, ".\\");
  EXPECT_EQ(line.substr(0, 60), std::string(60, 'x'));
  EXPECT_EQ(line.substr(60, 60), std::string(60, ' '));
  // 120 for key and title, 6 for the number, 4 spaces and the 2 bytes of the directory.
  EXPECT_EQ(line.size(), 132u);
}

TEST(WorkFileLineTest, LineBreaksInKeyOrTitleShowAsSpaces) {
  std::string line = WorkFileLine("CAKE\r\nPIE\n", "Cake\r\nPie\r", 7, ".\\");
  EXPECT_EQ(line, "CAKE  PIE " + std::string(50, ' ') + "Cake  Pie " +
                      std::string(50, ' ') + "     7    .\\");
  // Past column 60 nothing is shown, so nothing there is changed either.
  std::string column;
  AppendWorkFileColumn("ab\ncd", 3, &column);
  EXPECT_EQ(column, "ab ");
}

TEST(WorkFileLineTest, ShortLinesGiveBlankColumns) {
  EXPECT_EQ(EntryLine("KEY"), std::string(68, ' '));
}

// A report that keeps a line's parts without their padding makes the same
// report line of them.
TEST(WorkFileLineTest, AnEntryLineComesBackFromItsTrimmedParts) {
  // The parts are views into this string, so it must outlive them.
  const std::string line = WorkFileLine("SOUP", "Soup", 1234, "C:\\MM\\");
  const EntryParts parts = EntryPartsOf(line);
  EXPECT_EQ(parts.title, "Soup" + std::string(56, ' '));
  EXPECT_EQ(parts.number, " 1,234 ");
  EXPECT_EQ(parts.directory, "C:\\MM\\");
  std::string rebuilt;
  BuildEntryLine(EntryParts{"Soup", " 1,234", "C:\\MM\\"}, &rebuilt);
  EXPECT_EQ(rebuilt, EntryLine(line));
  // The buffer still holds the SOUP entry, so this also shows that a rebuild leaves nothing of the
  // old directory.
  BuildEntryLine(EntryPartsOf("KEY"), &rebuilt);
  EXPECT_EQ(rebuilt, std::string(68, ' '));
}

// Whatever the title's length and wherever its spaces stand, only the
// padding at its end goes.
TEST(WorkFileLineTest, TheTitleComesWithoutItsPadding) {
  for (size_t length = 0; length <= 60; ++length) {
    // With length 6 and space 5 the title itself ends in a space, which is trimmed like padding; a
    // space further in stays.
    for (size_t space = 0; space <= length; space += 5) {
      std::string title(length, 'x');
      if (space < length) title[space] = ' ';
      std::string expected = title;
      while (!expected.empty() && expected.back() == ' ') expected.pop_back();
      const std::string line = WorkFileLine("KEY", title, 1, ".\\");
      EXPECT_EQ(TitleWithoutPadding(line), expected) << length << " " << space;
    }
  }
  EXPECT_EQ(TitleWithoutPadding("KEY"), "");
  // Only four title bytes exist here, too few for an eight-byte step, so the byte loop alone trims
  // them.
  EXPECT_EQ(TitleWithoutPadding(std::string(60, 'K') + "ab  "), "ab");
}

}  // namespace
}  // namespace mmdb
