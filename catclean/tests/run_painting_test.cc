// What a cleaning run offers the terminal: the figures of the recipe in
// hand when the picker asks, though no paint was due for them; the last
// figures of a database shown before its index is replaced; and no cleared
// screen without the header lines drawn on it.
#include <gtest/gtest.h>

#include <string>

#include "catclean/rbrx_profile.h"
#include "catclean/tests/run_fixture.h"
#include "shell/furniture.h"
#include "tests/support/paint_recorder.h"
#include "tests/support/program_run.h"

namespace catclean {
namespace {

using catclean_testing::RunTest;
using testing_support::PaintRecorder;
using testing_support::ProgramRun;

class RunPaintingTest : public RunTest {};

TEST_F(RunPaintingTest, ThePickerAsksBesideTheFiguresOfItsRecipe) {
  WriteParameters("NYNYNNNN", ".\\", {".\\"});
  WriteDatabase("", {"Cakes", "Pies"},
                {{"Tea cake", {"Pies"}}, {"Scones", {"Cakez"}}, {"Buns", {}}});
  PaintRecorder recorder(/*frames_due=*/false);
  ProgramRun run(RbrxProfile());
  run.StartProcessing()
      .Check([] {
        EXPECT_EQ(ProgramRun::Row(11).substr(12, 44),
                  "\xba Recipes processed         :           2  \xba");
        EXPECT_EQ(ProgramRun::Row(12).substr(12, 44),
                  "\xba                           :       75.00% \xba");
        EXPECT_EQ(Row(16), "Recipe  : Scones");
      })
      .Key(testing_support::kEsc);
  ASSERT_TRUE(run.Run());
}

TEST_F(RunPaintingTest, TheLastFiguresAreShownBeforeTheIndexIsReplaced) {
  WriteParameters("NYNNNNNN", ".\\", {".\\DB1\\"});
  WriteDatabase("DB1", {"Cakes"},
                {{"Tea cake", {"Cakes"}}, {"Scones", {"Cakes"}}});
  PaintRecorder recorder(/*frames_due=*/false);
  bool shown = false;
  recorder.Watch([&](bool now) {
    if (!now || !scratch_.Exists("DB1/INDEX.NEW")) return;
    shown = shown || (ProgramRun::Row(11).substr(44, 9) == "        2" &&
                      ProgramRun::Row(12).substr(47, 7) == "100.00%");
  });
  ASSERT_TRUE(Run());
  EXPECT_TRUE(shown);
}

// Once the run has shown its header, every screen offered has it: the
// clear before a header is never painted without the lines drawn on it.
TEST_F(RunPaintingTest, NoScreenIsOfferedClearedWithoutItsHeader) {
  WriteParameters("YYNNNNNN", ".\\", {".\\DB1\\", ".\\DB2\\"});
  WriteDatabase("DB1", {"Cakes"}, {{"Tea cake", {}}, {"Scones", {"Cakes"}}});
  WriteDatabase("DB2", {"Pies"}, {{"Pie", {"Pies"}}});
  PaintRecorder recorder;
  ASSERT_TRUE(Run());
  const std::string header = shell::HeaderLine();
  bool headed = false;
  int blank = 0;
  for (const PaintRecorder::Offer& offer : recorder.offers()) {
    if (offer.rows[1] == header) headed = true;
    if (headed && offer.rows[1] == std::string(80, ' ')) ++blank;
  }
  EXPECT_TRUE(headed);
  EXPECT_EQ(blank, 0);
}

}  // namespace
}  // namespace catclean
