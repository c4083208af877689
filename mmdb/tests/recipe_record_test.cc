/*
 * Checks the accessors of an index record byte by byte: the title's length byte at 0 with 60
 * characters after it, five 12-byte category slots from 61, and the two-byte status word at 121.
 * The reading tests put raw bytes into a pattern record and compare what the accessors return. The
 * setting tests go the other way and compare the record's bytes before and after a call, which
 * catches writes outside the field.
 */
#include "mmdb/recipe_record.h"

#include <gtest/gtest.h>

#include <string>

#include "mmdb/tests/mmdb_test_support.h"

namespace mmdb {
namespace {

using mmdb_testing::PatternRecord;
using mmdb_testing::RecordBytes;

// Fills all 60 places whatever the length byte claims, so a reader that ignores the length shows
// the characters beyond it.
RecipeIndexRecord WithTitle(int length_byte, std::string_view characters) {
  RecipeIndexRecord record = PatternRecord(1);
  record.bytes[0] = static_cast<char>(length_byte);
  std::string field(characters);
  field.resize(kTitleWidth, '.');
  field.copy(record.bytes + 1, kTitleWidth);
  return record;
}

// 59, 60 and 61 stand around the field's width. 200 and 255 are negative in a signed char, so they
// give sixty characters only if the byte is read as unsigned.
TEST(TitleTextTest, TakesAsManyCharactersAsTheLengthByteSaysUpToTheField) {
  const std::string sixty =
      "Apple Pie With A Very Long Name That Fills All Sixty Places!";
  ASSERT_EQ(sixty.size(), 60u);
  struct Case {
    int length_byte;
    std::string expected;
  } cases[] = {
      {0, ""},     {1, "A"},    {5, "Apple"}, {59, sixty.substr(0, 59)},
      {60, sixty}, {61, sixty}, {200, sixty}, {255, sixty},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TitleText(WithTitle(c.length_byte, sixty)), c.expected)
        << "length byte " << c.length_byte;
  }
}

// Reading must not trim, although SetTitleText does: length 6 covers four letters and two blanks.
TEST(TitleTextTest, KeepsTrailingSpacesInsideTheLength) {
  EXPECT_EQ(TitleText(WithTitle(6, "Soup  and more")), "Soup  ");
}

TEST(CategoryTextTest, ReadsEachOfTheFiveSlotsAtItsOwnOffset) {
  RecipeIndexRecord record = PatternRecord(2);
  const char* names[] = {"Main dish", "Soups", "Beef", "Low-fat", "Rx_none"};
  const int offsets[] = {61, 73, 85, 97, 109};
  // All five slots are filled before one is read, so a wrong offset shows another slot's name or
  // the # filler.
  for (int k = 1; k <= 5; ++k) {
    std::string slot(names[k - 1]);
    slot.resize(kCategoryWidth, '#');
    record.bytes[offsets[k - 1]] = static_cast<char>(strlen(names[k - 1]));
    slot.copy(record.bytes + offsets[k - 1] + 1, kCategoryWidth);
  }
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(CategoryText(record, k), names[k - 1]) << "slot " << k;
    EXPECT_EQ(CategoryLength(record, k),
              static_cast<int>(strlen(names[k - 1])));
  }
}

// CategoryText alone caps the length at 11: for 20 it gives eleven characters while CategoryLength
// still returns 20, and for 0 StoredCategoryCharacters still returns the whole slot.
TEST(CategoryTextTest, LengthByteAboveElevenGivesTheWholeSlot) {
  RecipeIndexRecord record = PatternRecord(3);
  std::string("Appetizers!").copy(record.bytes + 74, 11);
  struct Case {
    int length_byte;
    std::string expected;
  } cases[] = {
      {0, ""},
      {9, "Appetizer"},
      {11, "Appetizers!"},
      {12, "Appetizers!"},
      {20, "Appetizers!"},
      {255, "Appetizers!"},
  };
  for (const Case& c : cases) {
    record.bytes[73] = static_cast<char>(c.length_byte);
    EXPECT_EQ(CategoryText(record, 2), c.expected) << c.length_byte;
    EXPECT_EQ(StoredCategoryCharacters(record, 2), "Appetizers!");
    EXPECT_EQ(CategoryLength(record, 2), c.length_byte);
  }
}

// The low byte comes first: 0x30 + 0x75 * 256 is 30000, where the flag begins. 40000 is stored as
// 0x40, 0x9C and reads as 40000 - 65536 = -25536, so it is not flagged.
TEST(StatusValueTest, SignedWordAndTheDeletionFlagAtTheBoundaries) {
  struct Case {
    unsigned char low, high;
    int value;
    bool flagged;
  } cases[] = {
      {0x30, 0x75, 30000, true}, {0x2F, 0x75, 29999, false},
      {0xFF, 0x7F, 32767, true}, {0x00, 0x80, -32768, false},
      {0xFF, 0xFF, -1, false},   {0x40, 0x9C, -25536, false},  // 40000
      {0x00, 0x00, 0, false},    {0x31, 0x75, 30001, true},
  };
  for (const Case& c : cases) {
    RecipeIndexRecord record = PatternRecord(4);
    record.bytes[121] = static_cast<char>(c.low);
    record.bytes[122] = static_cast<char>(c.high);
    EXPECT_EQ(StatusValue(record), c.value) << c.value;
    EXPECT_EQ(IsFlaggedForDeletion(record), c.flagged) << c.value;
  }
}

// Cutting comes before trimming: 59 y's, a blank and z lose the z, and the blank now at the end is
// stored but not counted, giving 59. Leading and inner blanks do count, as in 1 + 20 + 1 = 22.
TEST(SetTitleTextTest, StoresPaddedOrCutAndSetsTheTrimmedLength) {
  struct Case {
    std::string text;
    std::string stored;
    int length_byte;
  } cases[] = {
      {"Cake", "Cake" + std::string(56, ' '), 4},
      {std::string(70, 'x'), std::string(60, 'x'), 60},
      {"", std::string(60, ' '), 0},
      {"Cake  ", "Cake" + std::string(56, ' '), 4},
      {"  Cake", "  Cake" + std::string(54, ' '), 6},
      {std::string(59, 'y') + " z", std::string(59, 'y') + " ", 59},
      // Blanks the text brings itself, in whole words and in part of one.
      {"Pie" + std::string(40, ' '), "Pie" + std::string(57, ' '), 3},
      {"x" + std::string(20, ' ') + "y" + std::string(9, ' '),
       "x" + std::string(20, ' ') + "y" + std::string(38, ' '), 22},
  };
  for (const Case& c : cases) {
    RecipeIndexRecord record = PatternRecord(5);
    const std::string before = RecordBytes(record);
    SetTitleText(record, c.text);
    const std::string after = RecordBytes(record);
    EXPECT_EQ(static_cast<unsigned char>(after[0]), c.length_byte) << c.text;
    EXPECT_EQ(after.substr(1, 60), c.stored) << c.text;
    EXPECT_EQ(after.substr(61), before.substr(61)) << "bytes after the title";
  }
}

TEST(SetCategoryTextTest, StoresIntoItsSlotOnly) {
  struct Case {
    int k;
    std::string name;
    std::string stored;
    int length_byte;
  } cases[] = {
      {1, "Soups", "Soups      ", 5},
      {2, "Appetizers", "Appetizers ", 10},
      {3, "Vegetarians", "Vegetarians", 11},
      {4, "Vegetarian dishes", "Vegetarian ", 10},
      {5, "", std::string(11, ' '), 0},
      {5, "  ", std::string(11, ' '), 0},
  };
  for (const Case& c : cases) {
    RecipeIndexRecord record = PatternRecord(6);
    const std::string before = RecordBytes(record);
    SetCategoryText(record, c.k, c.name);
    const std::string after = RecordBytes(record);
    // Slots are 12 bytes apart: k = 5 gives 109, and the bytes compared behind it start at 121,
    // the status word.
    const size_t offset = 61 + 12 * (c.k - 1);
    EXPECT_EQ(static_cast<unsigned char>(after[offset]), c.length_byte);
    EXPECT_EQ(after.substr(offset + 1, 11), c.stored);
    EXPECT_EQ(CategoryText(record, c.k), c.stored.substr(0, c.length_byte));
    EXPECT_EQ(after.substr(0, offset), before.substr(0, offset));
    EXPECT_EQ(after.substr(offset + 12), before.substr(offset + 12));
  }
}

// GatherDatabase starts at record 2 accordingly, so the first recipe is number 1.
TEST(RecipeNumberTest, IsTheRecordNumberLessOne) {
  EXPECT_EQ(RecipeNumber(2), 1);
  EXPECT_EQ(RecipeNumber(100001), 100000);
}

}  // namespace
}  // namespace mmdb
