#include "shell/progress_figures.h"

#include <algorithm>
#include <cmath>

#include "platform/screen.h"
#include "shell/furniture.h"
#include "platform/picture.h"
#include "shell/run_report.h"

namespace shell {
namespace {

// Closer than this to a half hundredth, the rounding of the computed
// product and of the exact value may differ: such a share is always
// formatted anew.
constexpr double kNearHalf = 1e-6;

struct Progress {
  ProgressDraw draw = nullptr;
  bool drawn = true;  // the values of the last step are on the screen
};

Progress& TheProgress() {
  static Progress progress;
  return progress;
}

void Draw(Progress& progress) {
  platform::ScopedFrame frame;
  progress.draw();
  progress.drawn = true;
}

}  // namespace

ScopedProgress::ScopedProgress(ProgressDraw draw) {
  TheProgress() = Progress{draw, true};
}

// A loop left by the error trap must not have its routine called later.
ScopedProgress::~ScopedProgress() { TheProgress() = Progress{}; }

void ProgressStep(bool last) {
  Progress& progress = TheProgress();
  if (!progress.draw) return;
  if (last || platform::FrameDue()) {
    Draw(progress);
  } else {
    progress.drawn = false;
  }
}

void ShowProgress() {
  Progress& progress = TheProgress();
  if (progress.draw && !progress.drawn) {
    // Whoever waits has put the cursor and the colours where it wants them.
    platform::Screen& screen = platform::TheScreen();
    const int row = screen.row, column = screen.column;
    const uint8_t fg = screen.fg, bg = screen.bg;
    Draw(progress);
    screen.row = row;
    screen.column = column;
    screen.fg = fg;
    screen.bg = bg;
  }
  platform::ShowScreenNow();
}

namespace {

struct CountAndShareValues {
  int count_row = 0, count_column = 0, share_row = 0, share_column = 0;
  int64_t count = 0;
  double share = 0;
  std::string text;
  PercentFigure percent;
};

CountAndShareValues& CountAndShareNow() {
  static CountAndShareValues values;
  return values;
}

void DrawCountAndShare() {
  CountAndShareValues& v = CountAndShareNow();
  platform::FormatCount("#,###,###", v.count, &v.text);
  PrintAt(v.count_row, v.count_column, v.text, ColorPair::kNormal);
  PrintAt(v.share_row, v.share_column, FormatPercent(v.share, &v.percent),
          ColorPair::kNormal);
}

}  // namespace

CountAndShare::CountAndShare(int count_row, int count_column, int share_row,
                             int share_column)
    : progress_(DrawCountAndShare) {
  CountAndShareValues& v = CountAndShareNow();
  v.count_row = count_row;
  v.count_column = count_column;
  v.share_row = share_row;
  v.share_column = share_column;
}

void CountAndShare::Step(int64_t count, double share) {
  CountAndShareValues& v = CountAndShareNow();
  v.count = count;
  v.share = share;
  ProgressStep();
}

void CountAndShare::Finish() { ShowProgress(); }

const std::string& FormatPercent(double value, PercentFigure* figure) {
  const double scaled = value * 100;
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  const bool near_half = std::fabs(fraction - 0.5) < kNearHalf;
  const int64_t hundredths =
      static_cast<int64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  if (!near_half && hundredths == figure->hundredths) return figure->text;
  if (near_half || hundredths < 0 || hundredths > 99999) {
    // Halves and figures too wide for the picture take the slow road.
    figure->text = platform::FormatPicture("###.##%", value);
    figure->hundredths = -1;
    ReportShareDone(figure->text);
    return figure->text;
  }
  // "ddd.dd%": the whole part right-aligned in three places.
  char text[7] = {' ', ' ', '0', '.', '0', '0', '%'};
  int64_t whole_part = hundredths / 100;
  text[5] = static_cast<char>('0' + hundredths % 10);
  text[4] = static_cast<char>('0' + hundredths / 10 % 10);
  for (int i = 2; i >= 0; --i) {
    text[i] = static_cast<char>('0' + whole_part % 10);
    whole_part /= 10;
    if (whole_part == 0) break;
  }
  figure->text.assign(text, sizeof text);
  figure->hundredths = hundredths;
  ReportShareDone(figure->text);
  return figure->text;
}

}  // namespace shell
