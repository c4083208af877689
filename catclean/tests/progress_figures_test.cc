// The progress figures against the picture formatting they stand in for.
#include "shell/progress_figures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catclean/rbrx_profile.h"
#include "platform/screen.h"
#include "platform/picture.h"
#include "tests/support/paint_recorder.h"
#include "tests/support/program_state.h"

namespace shell {
namespace {

TEST(FormatPercentTest, EveryStepMatchesThePicture) {
  const int totals[] = {1, 3, 7, 8, 200, 634, 1601, 30000, 65537};
  for (int total : totals) {
    PercentFigure figure;
    for (int done = 0; done <= total; ++done) {
      // Both ways the runs compute a share.
      for (double share :
           {done * 100.0 / total, static_cast<double>(done) / total * 100}) {
        ASSERT_EQ(FormatPercent(share, &figure),
                  platform::FormatPicture("###.##%", share))
            << done << " of " << total;
      }
    }
  }
}

TEST(FormatPercentTest, HalfHundredthsAndJumps) {
  PercentFigure figure;
  const double values[] = {0,      0.125, 0.125, 0.135, 33.335, 66.665,
                           66.675, 100,   50,    0.005, 0.015,  100.5};
  for (double value : values) {
    EXPECT_EQ(FormatPercent(value, &figure), platform::FormatPicture("###.##%", value))
        << value;
  }
}

// The figures of a count and a share, at the places the loop gave.
std::string Figures() {
  return platform::RowText(10).substr(44, 9) + "|" +
         platform::RowText(11).substr(47, 7);
}

TEST(CountAndShareTest, DrawsEachStepWhenDueAndTheLastOneAtTheEnd) {
  for (const bool due : {true, false}) {
    SCOPED_TRACE(due ? "every frame due" : "no frame due");
    testing_support::StartProgramState(catclean::RbrxProfile(), "");
    platform::ClearScreen();
    testing_support::PaintRecorder recorder(due);
    std::vector<std::string> drawn;
    {
      CountAndShare progress(10, 45, 11, 48);
      for (int n = 1; n <= 3; ++n) {
        progress.Step(n, n * 100.0 / 4);  // the fourth record takes no step
        drawn.push_back(Figures());
      }
      progress.Finish();
      EXPECT_TRUE(recorder.offers().back().now);
    }
    EXPECT_EQ(Figures(), "        3| 75.00%");
    if (due) {
      EXPECT_EQ(drawn, (std::vector<std::string>{"        1| 25.00%",
                                                 "        2| 50.00%",
                                                 "        3| 75.00%"}));
    } else {
      // Nothing formatted before the end.
      EXPECT_EQ(drawn, std::vector<std::string>(
                           3, std::string(9, ' ') + "|" + std::string(7, ' ')));
    }
  }
}

// A loop left by the error trap leaves no routine behind to be called on
// the next wait.
TEST(CountAndShareTest, NothingIsDrawnOnceTheLoopIsLeft) {
  testing_support::StartProgramState(catclean::RbrxProfile(), "");
  platform::ClearScreen();
  testing_support::PaintRecorder recorder(/*frames_due=*/false);
  {
    CountAndShare progress(10, 45, 11, 48);
    progress.Step(7, 50);
  }
  ShowProgress();
  EXPECT_EQ(platform::RowText(10), std::string(80, ' '));
}

}  // namespace
}  // namespace shell
