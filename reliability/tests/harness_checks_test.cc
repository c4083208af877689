// The campaigns' own checks must catch what they are there to catch: a
// terminal model that follows the programs' painting, a byte check that
// refuses raw control bytes, index checks that refuse every kind of damage.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "mmdb/recipe_record.h"
#include "reliability/index_check.h"
#include "reliability/terminal_check.h"
#include "tests/support/terminal_model.h"
#include "tools/record_layout.h"

namespace reliability {
namespace {

using testing_support::TerminalModel;

constexpr int kRecord = tools::kRecordSize;

TEST(TerminalModelTest, FollowsPositionsClearsAndGlyphs) {
  TerminalModel model;
  model.Feed("\x1b[3;5HAB\x1b[0;37;40m\xe2\x86\x90\xe2\x80\xa2");
  EXPECT_EQ(model.Row(3).substr(4, 4), "AB\x1b\x07");
  EXPECT_EQ(model.bells(), 0);
  model.Feed("\x1b[2");  // a sequence cut between two reads
  model.Feed("J\a\x01");
  EXPECT_EQ(model.Row(3), std::string(80, ' '));
  EXPECT_EQ(model.clears(), 1);
  EXPECT_EQ(model.bells(), 1);
  EXPECT_EQ(model.stray_controls(), 1);
  model.Feed("\x1b[25;79Hxyz");  // no autowrap: the last column takes z
  EXPECT_EQ(model.Row(25).substr(78), "xz");
}

struct ByteCase {
  const char* name;
  std::string bytes;
  bool accepted;
};

// Failures name the case, not its bytes.
void PrintTo(const ByteCase& c, std::ostream* os) { *os << c.name; }

class TerminalBytesTest : public testing::TestWithParam<ByteCase> {};

TEST_P(TerminalBytesTest, AcceptsOnlyPositionsColoursAndGlyphs) {
  EXPECT_EQ(CheckTerminalBytes(GetParam().bytes).empty(), GetParam().accepted)
      << CheckTerminalBytes(GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, TerminalBytesTest,
    testing::Values(
        ByteCase{"Painting",
                 "\x1b[0m\x1b[2J\x1b[1;1H\x1b[0;5;97;44mA\xe2\x86\x90", true},
        ByteCase{"RawBell", "A\aB", false},
        ByteCase{"RawEscapeSequence", "\x1b]0;title\a", false},
        ByteCase{"LoneEscape", "A\x1b", false},
        ByteCase{"ColourOutOfRange", "\x1b[0;38;40m", false},
        ByteCase{"OtherSequence", "\x1b[2K", false},
        ByteCase{"LineFeed", "A\nB", false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

std::string Index(int recipes) {
  std::string index(kRecord, '\x07');
  const char* const titles[] = {"Soup", "apple pie", "Bread", "cake"};
  for (int n = 0; n < recipes; ++n) {
    index += tools::MakeRecord(titles[n % 4], {"Cakes"}, 0,
                               static_cast<uint32_t>(n + 1));
  }
  return index;
}

// Record n's bytes from `offset` set to `value`.
std::string Changed(std::string index, int n, int offset, char value) {
  index.replace(static_cast<size_t>(n - 1) * kRecord + offset, 1, 1, value);
  return index;
}

std::string Swapped(std::string index, int a, int b) {
  const std::string first = index.substr((a - 1) * kRecord, kRecord);
  index.replace((a - 1) * kRecord, kRecord,
                index.substr((b - 1) * kRecord, kRecord));
  index.replace((b - 1) * kRecord, kRecord, first);
  return index;
}

TEST(CheckCleanedTest, AcceptsCategoryChangesOnly) {
  const std::string before = Index(4);
  EXPECT_EQ(CheckCleaned(before, before), "");
  EXPECT_EQ(CheckCleaned(before, Changed(before, 3, 70, 'Q')), "");
  EXPECT_NE(CheckCleaned(before, Changed(before, 3, 5, 'Q')), "");
  EXPECT_NE(CheckCleaned(before, Changed(before, 3, 121, 'Q')), "");
  EXPECT_NE(CheckCleaned(before, Changed(before, 1, 70, 'Q')), "");
  EXPECT_NE(CheckCleaned(before, before.substr(0, 4 * kRecord)), "");
  EXPECT_NE(CheckCleaned(before, before + before.substr(kRecord, kRecord)), "");
  EXPECT_EQ(CheckCleaned(before + "xyz", before), "");  // the trailing part
}

TEST(CheckSortedTest, AcceptsTheSameRecordsInTitleOrderOnly) {
  const std::string before = Index(4);
  // Soup, apple pie, Bread, cake: sorted by upper-case title.
  std::string sorted = Swapped(before, 2, 3);  // apple pie, Soup
  sorted = Swapped(sorted, 3, 4);              // apple pie, Bread, Soup
  sorted = Swapped(sorted, 4, 5);              // ..., cake, Soup
  const sorter::TitleFilterOptions none;
  EXPECT_EQ(CheckSorted(before, sorted, none), "");
  EXPECT_NE(CheckSorted(before, before, none), "");  // not in title order
  EXPECT_NE(CheckSorted(before, Changed(sorted, 3, 200, 'Q'), none), "");
  EXPECT_NE(CheckSorted(before, sorted.substr(0, 4 * kRecord), none), "");
  // A record twice and another missing, in order all the same.
  std::string twice = sorted;
  twice.replace(3 * kRecord, kRecord, sorted.substr(2 * kRecord, kRecord));
  EXPECT_NE(CheckSorted(before, twice, none), "");
  // The filters must have been applied to the titles.
  sorter::TitleFilterOptions no_p;
  no_p.filter_characters = "p" + std::string(14, ' ');
  EXPECT_NE(CheckSorted(before, sorted, no_p), "");
}

}  // namespace
}  // namespace reliability
