// What the duplicate pass offers the terminal: each refresh as one frame,
// so rows 10 and 12 always show the same head, and, when no paint is due,
// only the last refresh, drawn and shown at the end of the pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dupfind/find_duplicates.h"
#include "dupfind/tests/dupfind_test_support.h"
#include "dupfind/twnl_counts.h"
#include "mmdb/work_file_line.h"
#include "tests/support/paint_recorder.h"
#include "tests/support/program_run.h"
#include "tests/support/text_files.h"
#include "titlework/outside_sort.h"

namespace {

using testing_support::PaintRecorder;
using testing_support::ScratchDirectory;

// Five lines, one group of two Breads: the last refresh is the third pass,
// with Cake as the head, 4 titles read and 1 duplicate.
void RunPass(const ScratchDirectory& dir) {
  dupfind_testing::StartStep("NYNNNN");
  std::vector<std::string> lines;
  for (const char* title : {"Apple", "Bread", "Bread", "Cake", "Donut"}) {
    std::string key = title;
    for (char& c : key) c = static_cast<char>(toupper(c));
    lines.push_back(mmdb::WorkFileLine(key, title, 1, "C:\\MM\\"));
  }
  dupfind::Counts().titles_gathered = 5;
  dir.Write(titlework::kSortedWorkFile, testing_support::CrLfText(lines));
  dupfind::FindDuplicates();
}

std::string Title(const PaintRecorder::Offer& offer, int row) {
  return offer.rows[row].substr(13, 60);
}

bool ShowsThePass(const PaintRecorder::Offer& offer) {
  return offer.rows[16].substr(13, 27) == "               Titles read:";
}

TEST(PassPaintingTest, RowsTenAndTwelveAreOfferedTogether) {
  ScratchDirectory dir;
  PaintRecorder recorder;
  RunPass(dir);
  int refreshes = 0;
  for (const PaintRecorder::Offer& offer : recorder.offers()) {
    if (!ShowsThePass(offer) || Title(offer, 12) == std::string(60, ' ')) {
      continue;
    }
    ++refreshes;
    EXPECT_EQ(Title(offer, 10), Title(offer, 12));
  }
  EXPECT_GT(refreshes, 0);
}

TEST(PassPaintingTest, WithoutADuePaintOnlyTheLastRefreshIsDrawnAndShown) {
  ScratchDirectory dir;
  PaintRecorder recorder(/*frames_due=*/false);
  RunPass(dir);
  const std::string cake = "Cake" + std::string(56, ' ');
  int with_figures = 0;
  for (const PaintRecorder::Offer& offer : recorder.offers()) {
    if (!ShowsThePass(offer) || offer.rows[16][49] == ' ') continue;
    ++with_figures;
    EXPECT_EQ(Title(offer, 10), cake);
    EXPECT_EQ(Title(offer, 12), cake);
    EXPECT_EQ(offer.rows[16].substr(41, 9), "        4");
    EXPECT_EQ(offer.rows[17].substr(41, 10), "    80.00%");
    EXPECT_EQ(offer.rows[19].substr(41, 9), "        1");
  }
  EXPECT_GT(with_figures, 0);
  ASSERT_FALSE(recorder.offers().empty());
  const PaintRecorder::Offer& last = recorder.offers().back();
  EXPECT_TRUE(last.now);
  EXPECT_EQ(Title(last, 10), cake);
  EXPECT_EQ(last.rows[16].substr(41, 9), "        4");
}

}  // namespace
