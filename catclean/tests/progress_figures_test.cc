// The progress figures against the picture formatting they stand in for.
#include "shell/progress_figures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catclean/rbrx_profile.h"
#include "platform/screen.h"
#include "shell/picture.h"
#include "tests/support/paint_recorder.h"
#include "tests/support/program_state.h"

namespace shell {
namespace {

TEST(FormatCountTest, MatchesThePicture) {
  const int64_t samples[] = {0,       1,        9,         10,      999,
                             1000,    1234,     9999,      10000,   99999,
                             100000,  123456,   999999,    1000000, 1234567,
                             9999999, 10000000, 123456789, -5,      -1234};
  std::string text = "left over";
  for (const char* picture : {"#,###,###", "##,###", "######", "###"}) {
    for (int64_t n : samples) {
      FormatCount(picture, n, &text);
      EXPECT_EQ(text, FormatPicture(picture, static_cast<double>(n)))
          << picture << " " << n;
    }
    for (int64_t n = 0; n <= 20000; n += 7) {
      FormatCount(picture, n, &text);
      ASSERT_EQ(text, FormatPicture(picture, static_cast<double>(n)))
          << picture << " " << n;
    }
  }
}

// The six places made in place are the picture's text wherever the number
// fits them.
TEST(FormatCountTest, SixPlacesInPlaceMatchThePicture) {
  for (const bool commas : {true, false}) {
    const char* picture = commas ? "##,###" : "######";
    const int64_t most = commas ? 99999 : 999999;
    for (int64_t n = 0; n <= most; n += n < 2000 ? 1 : 997) {
      char six[6];
      PutSixPlaceCount(n, commas, six);
      ASSERT_EQ(std::string(six, 6),
                FormatPicture(picture, static_cast<double>(n)))
          << picture << " " << n;
    }
    char six[6];
    PutSixPlaceCount(most, commas, six);
    EXPECT_EQ(std::string(six, 6), commas ? "99,999" : "999999");
  }
}

// Walks the shares a run shows, record after record, and compares every
// text with a fresh formatting: a reused text that should have changed
// shows here.
TEST(FormatPercentTest, EveryStepMatchesThePicture) {
  const int totals[] = {1, 3, 7, 8, 200, 634, 1601, 30000, 65537};
  for (int total : totals) {
    PercentFigure figure;
    for (int done = 0; done <= total; ++done) {
      // Both ways the runs compute a share.
      for (double share :
           {done * 100.0 / total, static_cast<double>(done) / total * 100}) {
        ASSERT_EQ(FormatPercent(share, &figure),
                  FormatPicture("###.##%", share))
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
    EXPECT_EQ(FormatPercent(value, &figure), FormatPicture("###.##%", value))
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
