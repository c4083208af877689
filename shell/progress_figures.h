// The figures the progress screens show once per record, made without a
// trip through printf each time: on a large database that formatting, not
// the records or the sort, would otherwise bound the run. The texts are
// exactly those of FormatPicture.
#ifndef SHELL_PROGRESS_FIGURES_H_
#define SHELL_PROGRESS_FIGURES_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

// A share through "###.##%". The text changes only when the share's
// hundredths do, so it is formatted again only then.
struct PercentFigure {
  int64_t hundredths = -1;  // of the text held; -1 when none is
  std::string text;
};
const std::string& FormatPercent(double value, PercentFigure* figure);

// How a loop's progress reaches the screen. Its figures change with every
// record, but the terminal shows at most one frame per paint interval: the
// loop keeps its current values where its `draw` routine finds them, says
// at each step that they changed, and `draw`, the one place that puts those
// values on the screen, runs only when the frame will be painted, for the
// last step, and before the program waits or takes a long step. What is
// painted is what drawing at every step would have shown.
using ProgressDraw = void (*)();

// The progress area of one loop, from its first step to its end.
class ScopedProgress {
 public:
  explicit ScopedProgress(ProgressDraw draw);
  ~ScopedProgress();
  ScopedProgress(const ScopedProgress&) = delete;
  ScopedProgress& operator=(const ScopedProgress&) = delete;
};

// The values changed: they are drawn, as one frame, when that frame will
// be painted or when `last` says no step follows.
void ProgressStep(bool last = false);

// The values of the last step drawn if they are not yet, and the screen
// shown now: before a wait, a long step, and after the last step.
void ShowProgress();

// The figures of most progress boxes: a count through "#,###,###" and a
// share in percent through "###.##%", each at its own place.
class CountAndShare {
 public:
  CountAndShare(int count_row, int count_column, int share_row,
                int share_column);
  // One record more: the count so far and the share done.
  void Step(int64_t count, double share);
  // After the loop: the last figures drawn and shown, even when the last
  // records took no step.
  void Finish();

 private:
  ScopedProgress progress_;
};

}  // namespace shell

#endif  // SHELL_PROGRESS_FIGURES_H_
