// What the re-sort box offers the terminal: whole frames of one recipe, its
// figures drawn only when a paint is due and for the last recipe, that last
// frame shown before the index is replaced, and numbers too wide for their
// picture kept inside the box.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "shell/furniture.h"
#include "sorter/resort_database.h"
#include "sorter/tests/ordl_test_support.h"
#include "tests/support/paint_recorder.h"
#include "tools/record_layout.h"

namespace sorter {
namespace {

using ordl_testing::ResortLineFor;
using ordl_testing::ScratchDirectory;
using testing_support::PaintRecorder;

std::string Field(const std::string& title) {
  return title + std::string(60 - title.size(), ' ');
}

// The old and new numbers, the share and both titles as offered.
std::string Figures(const PaintRecorder::Offer& offer) {
  return offer.rows[10].substr(28, 6) + "|" + offer.rows[11].substr(28, 6) +
         "|" + offer.rows[12].substr(28, 7) + "|" +
         offer.rows[16].substr(9, 60) + "|" + offer.rows[18].substr(9, 60);
}

bool ShowsTheBox(const PaintRecorder::Offer& offer) {
  return offer.rows[10].substr(9, 18) == "Old recipe number:";
}

class ResortPaintingTest : public testing::Test {
 protected:
  void SetUp() override {
    ordl_testing::StartStep();
    ordl_testing::WriteDatabase(dir_, "DB", {{"Soup"}, {"Bread"}, {"Cake"}});
    dir_.Write("TMP001.SRT", ResortLineFor("Bread", 3) + "\r\n" +
                                 ResortLineFor("Cake", 4) + "\r\n" +
                                 ResortLineFor("Soup", 2) + "\r\n");
  }
  ScratchDirectory dir_;
  // Each recipe's frame: Bread was recipe 2 and becomes 1, and so on.
  const std::vector<std::string> frames_ = {
      "     2|     1| 33.33%|" + Field("Bread") + "|" + Field("Bread"),
      "     3|     2| 66.67%|" + Field("Cake") + "|" + Field("Cake"),
      "     1|     3|100.00%|" + Field("Soup") + "|" + Field("Soup"),
  };
};

TEST_F(ResortPaintingTest, EveryOfferedFrameBelongsToOneRecipe) {
  PaintRecorder recorder;
  RewriteInSortedOrder(".\\DB\\", 3, {});
  std::vector<std::string> seen;
  for (const PaintRecorder::Offer& offer : recorder.offers()) {
    if (!ShowsTheBox(offer) || offer.rows[10].substr(28, 6) == "      ") {
      continue;
    }
    const std::string figures = Figures(offer);
    EXPECT_NE(std::find(frames_.begin(), frames_.end(), figures), frames_.end())
        << "a mixed frame: " << figures;
    if (seen.empty() || seen.back() != figures) seen.push_back(figures);
  }
  // With a paint due at every frame, each recipe has its own.
  EXPECT_EQ(seen, frames_);
}

TEST_F(ResortPaintingTest, FiguresAreDrawnOnlyWhenDueAndForTheLastRecipe) {
  PaintRecorder recorder(/*frames_due=*/false);
  RewriteInSortedOrder(".\\DB\\", 3, {});
  std::vector<std::string> seen;
  for (const PaintRecorder::Offer& offer : recorder.offers()) {
    if (ShowsTheBox(offer) && offer.rows[10].substr(28, 6) != "      ") {
      seen.push_back(Figures(offer));
    }
  }
  ASSERT_FALSE(seen.empty());
  for (const std::string& figures : seen) EXPECT_EQ(figures, frames_[2]);
}

TEST_F(ResortPaintingTest, TheLastFrameIsShownBeforeTheIndexIsReplaced) {
  PaintRecorder recorder(/*frames_due=*/false);
  bool shown = false;
  recorder.Watch([&](bool now) {
    if (!now || !dir_.Exists("DB/INDEX.NEW")) return;
    shown = shown || platform::RowText(12).substr(28, 7) == "100.00%";
  });
  RewriteInSortedOrder(".\\DB\\", 3, {});
  EXPECT_TRUE(shown);
  EXPECT_FALSE(dir_.Exists("DB/INDEX.NEW"));
}

// Once the run has shown its header, every screen offered has it: the
// clear after each sort comes with the header lines drawn on it.
TEST(OrdlRunPaintingTest, NoScreenIsOfferedClearedWithoutItsHeader) {
  ScratchDirectory dir;
  ordl_testing::WriteDatabase(dir, "DB1", {{"Soup"}, {"apple pie"}});
  ordl_testing::WriteDatabase(dir, "DB2", {{"Bread"}});
  ordl_testing::WriteParameters(dir, "NYNNNN", "", ".\\",
                                {".\\DB1\\", ".\\DB2\\"});
  PaintRecorder recorder;
  ordl_testing::RunOrdl();
  const std::string header = shell::HeaderLine();
  bool headed = false;
  int blank = 0;
  for (const PaintRecorder::Offer& offer : recorder.offers()) {
    if (offer.rows[1] == header) headed = true;
    if (headed && offer.rows[1] == std::string(80, ' ')) ++blank;
  }
  EXPECT_TRUE(headed);
  EXPECT_EQ(blank, 0);
  EXPECT_EQ(dir.Read("DB2/INDEXOLD.DL0").size(), 2u * tools::kRecordSize);
}

// Recipe numbers above 99,999 print as "%100,001"; a shorter number after
// one leaves none of it behind, and the box's edge in column 38 stays.
TEST(ResortOverflowTest, WideNumbersAreClearedAndStayInsideTheBox) {
  ScratchDirectory dir;
  ordl_testing::StartStep();
  constexpr int kRecipes = 100001;
  std::string index = ordl_testing::HeaderRecord();
  index.reserve(static_cast<size_t>(kRecipes + 1) * tools::kRecordSize);
  const std::string record = ordl_testing::RecipeRecord({"Pie"}, 1);
  for (int i = 0; i < kRecipes; ++i) index += record;
  dir.Write("DB/INDEX.MME", index);
  // Recipe 1 sorts last: its old number follows 100,001.
  std::string sorted;
  sorted.reserve(static_cast<size_t>(kRecipes) * 132);
  for (int source = 3; source <= kRecipes + 1; ++source) {
    sorted += ResortLineFor("Pie", source) + "\r\n";
  }
  sorted += ResortLineFor("Pie", 2) + "\r\n";
  dir.Write("TMP001.SRT", sorted);

  RewriteInSortedOrder(".\\DB\\", kRecipes, {});
  EXPECT_EQ(platform::RowText(10).substr(26, 12),
            ": "
            "     1   \xBA");
  EXPECT_EQ(platform::RowText(11).substr(26, 12),
            ": "
            "%100,001 \xBA");
  EXPECT_EQ(platform::RowText(12).substr(26, 12),
            ": "
            "100.00%  \xBA");
}

// Numbers of every width after one another, in a drawn box: each leaves
// nothing of the one before, and the edge in column 38 stays.
TEST(ResortOverflowTest, EveryWidthStaysInsideTheBox) {
  ordl_testing::StartStep();
  platform::ClearScreen();
  shell::PrintAt(10, 10, "Old recipe number:", shell::ColorPair::kNormal);
  shell::DrawBox(9, 9, 13, 38, shell::BoxStyle::kDouble);
  const struct {
    int32_t number;
    const char* cells;  // columns 27 to 38
  } cases[] = {
      {1234567, ":%1,234,567\xBA"}, {158391, ": %158,391 \xBA"},
      {73960, ": 73,960   \xBA"},   {5, ":      5   \xBA"},
      {9999999, ":%9,999,999\xBA"}, {0, ":      0   \xBA"},
  };
  for (const auto& c : cases) {
    PrintResortNumber(10, c.number);
    EXPECT_EQ(platform::RowText(10).substr(26, 12), c.cells) << c.number;
  }
}

}  // namespace
}  // namespace sorter
