/*
 * Checks the bytes that MakeRecord, MakeCategoryFile, PutField and ApplyOddity write. Offsets and
 * sizes such as 61, 121 and 1802 are mostly spelled out as numbers, so that a changed constant in
 * the header fails here instead of moving the expectation along with it. SlotOffset serves in
 * later tests, after the first has tied the slots to their literal offsets.
 */
#include "tools/record_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/tests/record_view.h"

namespace tools {
namespace {

TEST(MakeRecordTest, PlacesEveryFieldAtItsOffset) {
  const std::string record =
      MakeRecord("Chocolate Cake",
                 {"Cakes", "Desserts", "", "Pies", "Cheesecakes"}, 1234, 99);
  ASSERT_EQ(record.size(), 634u);
  EXPECT_EQ(LengthByte(record, 0), 14);
  // The 14 characters of the title and 46 spaces fill the 60 of the field.
  EXPECT_EQ(record.substr(1, 60), "Chocolate Cake" + std::string(46, ' '));
  struct Slot {
    int offset;
    int length;
    std::string text;
  };
  // Slots are 12 bytes apart, so the third is at 61 + 12 * 2 = 85. Its empty text keeps its place;
  // Pies does not move up into it.
  const Slot slots[] = {{61, 5, "Cakes      "},
                        {73, 8, "Desserts   "},
                        {85, 0, "           "},
                        {97, 4, "Pies       "},
                        {109, 11, "Cheesecakes"}};
  for (const Slot& slot : slots) {
    SCOPED_TRACE(slot.offset);
    EXPECT_EQ(LengthByte(record, slot.offset), slot.length);
    EXPECT_EQ(record.substr(slot.offset + 1, 11), slot.text);
  }
  // 1234 = 0x04D2, low byte first.
  EXPECT_EQ(static_cast<uint8_t>(record[121]), 0xD2);
  EXPECT_EQ(static_cast<uint8_t>(record[122]), 0x04);
}

TEST(MakeRecordTest, StatusWordIsSignedLittleEndian) {
  struct Case {
    int16_t status;
    uint8_t low;
    uint8_t high;
  };
  // 30000 is 0x7530 and is stored as 30 75; -1 is 0xFFFF. 29999 and 30000 lie on either side of
  // the flagged limit, and 32767 and -32768 are the ends of the 16-bit range.
  const Case cases[] = {{30000, 0x30, 0x75}, {29999, 0x2F, 0x75},
                        {32767, 0xFF, 0x7F}, {-32768, 0x00, 0x80},
                        {-1, 0xFF, 0xFF},    {0, 0x00, 0x00}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const std::string record = MakeRecord("x", {}, c.status, 1);
    EXPECT_EQ(static_cast<uint8_t>(record[121]), c.low);
    EXPECT_EQ(static_cast<uint8_t>(record[122]), c.high);
    EXPECT_EQ(StatusOf(record), c.status);
    EXPECT_EQ(GetInt16(record, 121), c.status);
  }
}

TEST(MakeRecordTest, OverlongTextsAreCutAtTheirFieldWidth) {
  const std::string title(70, 'T');
  const std::string record = MakeRecord(
      title, {"Appetizers and Snacks", "Pies", "a", "b", "c", "Ignored"}, 0, 5);
  EXPECT_EQ(LengthByte(record, 0), 60);
  EXPECT_EQ(record.substr(1, 60), std::string(60, 'T'));
  // Neither overflow reached the next field.
  EXPECT_EQ(LengthByte(record, 61), 11);
  // The cut falls after the space that follows "Appetizers", so the length byte above counts that
  // space as significant.
  EXPECT_EQ(record.substr(62, 11), "Appetizers ");
  EXPECT_EQ(LengthByte(record, 73), 4);
  // The fifth text fills the last slot, and the sixth has none to go to.
  EXPECT_EQ(SlotOf(record, 5), "c");
}

TEST(MakeRecordTest, FillerDependsOnlyOnItsSeed) {
  const std::string a = MakeRecord("Soup", {"Soups"}, 0, 42);
  const std::string b = MakeRecord("Stew", {"Stews", "Beef"}, 7, 42);
  const std::string c = MakeRecord("Soup", {"Soups"}, 0, 43);
  // Title, categories and status all differ between a and b; only the seed 42 is shared.
  EXPECT_EQ(a.substr(123), b.substr(123));
  EXPECT_NE(a.substr(123), c.substr(123));
  // Pseudo-random, not a constant fill: many distinct byte values.
  std::vector<bool> seen(256, false);
  int distinct = 0;
  for (char ch : a.substr(123)) {
    if (!seen[static_cast<uint8_t>(ch)]) ++distinct;
    seen[static_cast<uint8_t>(ch)] = true;
  }
  // 511 evenly drawn bytes would show about 220 of the 256 values, so 100 is a loose limit.
  EXPECT_GT(distinct, 100);
}

TEST(MakeRecordTest, EmptyTitleAndNoCategories) {
  const std::string record = MakeRecord("", {}, 0, 1);
  EXPECT_EQ(LengthByte(record, 0), 0);
  EXPECT_EQ(record.substr(1, 60), std::string(60, ' '));
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(LengthByte(record, SlotOffset(k)), 0);
    EXPECT_EQ(record.substr(SlotOffset(k) + 1, 11), std::string(11, ' '));
  }
}

TEST(PutFieldTest, PadsOverWhateverTheBufferHeld) {
  std::string buffer(20, 'x');
  PutField(&buffer, 2, 11, "Pies");
  // The field takes bytes 2 to 13, one for the length and 11 for the text; the two bytes before
  // and the six after stay as they were.
  EXPECT_EQ(buffer, std::string("xx\x04Pies       xxxxxx"));
  PutField(&buffer, 2, 11, "");
  // The size 20 is given because the literal contains a zero byte, where a string built without it
  // would end.
  EXPECT_EQ(buffer, std::string("xx\x00           xxxxxx", 20));
}

TEST(ApplyOddityTest, TailFollowsTheSignificantTextWithinTheField) {
  std::string record = MakeRecord("Cake", {"Cakes", "Pies"}, 0, 1);
  // -1 keeps the length byte at 4, so the title still reads as "Cake" although the bytes spell
  // "Cakes with Cream".
  ApplyOddity(&record, 0, 60, {-1, "s with Cream"});
  // "Cakes" uses 5 of the 11 characters, so only "ecakes", the first 6 of the tail, fit.
  ApplyOddity(&record, SlotOffset(1), 11, {-1, "ecakes and more"});
  EXPECT_EQ(TitleOf(record), "Cake");
  EXPECT_EQ(record.substr(1, 20), "Cakes with Cream    ");
  EXPECT_EQ(SlotOf(record, 1), "Cakes");
  EXPECT_EQ(record.substr(62, 11), "Cakesecakes");
  EXPECT_EQ(SlotOf(record, 2), "Pies");  // slot 2 untouched

  ApplyOddity(&record, SlotOffset(2), 11, {200, ""});
  EXPECT_EQ(LengthByte(record, SlotOffset(2)), 200);
  // A length of 200 is read as the whole width of 11, which makes the padding part of the text.
  EXPECT_EQ(SlotOf(record, 2), "Pies       ");
}

TEST(MakeCategoryFileTest, RecordsAndCount) {
  const std::vector<std::string> names = {"Appetizers", "Cakes", "Main dish"};
  const std::string file = MakeCategoryFile(names);
  ASSERT_EQ(file.size(), 1802u);
  for (size_t k = 0; k < names.size(); ++k) {
    const int offset = static_cast<int>(12 * k);
    EXPECT_EQ(LengthByte(file, offset), static_cast<int>(names[k].size()));
    EXPECT_EQ(FieldText(file, offset, 11), names[k]);
  }
  // Record 4 starts at 12 * 3 = 36.
  EXPECT_EQ(LengthByte(file, 36), 0);  // record 4 unused
  EXPECT_EQ(static_cast<uint8_t>(file[1800]), 3);
  EXPECT_EQ(static_cast<uint8_t>(file[1801]), 0);
}

TEST(MakeCategoryFileTest, HoldsAtMost150Names) {
  const std::vector<std::string> names(160, "Soups");
  const std::string file = MakeCategoryFile(names);
  ASSERT_EQ(file.size(), 1802u);
  EXPECT_EQ(GetInt16(file, 1800), 150);
  // The last entry starts at 1788 and ends at byte 1799, right before the count.
  EXPECT_EQ(FieldText(file, 12 * 149, 11), "Soups");

  EXPECT_EQ(GetInt16(MakeCategoryFile({}), 1800), 0);
}

}  // namespace
}  // namespace tools
