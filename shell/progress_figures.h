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

// A whole number through a picture of "#" and "," only ("#,###,###",
// "##,###"), into *text.
void FormatCount(std::string_view picture, int64_t n, std::string* text);

// A share through "###.##%". The text changes only when the share's
// hundredths do, so it is formatted again only then.
struct PercentFigure {
  int64_t hundredths = -1;  // of the text held; -1 when none is
  std::string text;
};
const std::string& FormatPercent(double value, PercentFigure* figure);

}  // namespace shell

#endif  // SHELL_PROGRESS_FIGURES_H_
