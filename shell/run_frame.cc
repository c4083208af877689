#include "shell/run_frame.h"

#include <cmath>

#include "platform/clock.h"
#include "platform/dry_run.h"
#include "platform/screen.h"
#include "shell/furniture.h"
#include "shell/parameter_file.h"
#include "platform/picture.h"
#include "shell/program_end.h"
#include "shell/state.h"

namespace shell {

void RunFrame() {
  ShellState& s = State();
  {
    ScopedSection section(Sections().run_frame);
    SaveParameters();
    PlainHeader();
  }
  if (s.abort_flag != 1) {
    ScopedSection section(Sections().run_frame_processing);
    Profile().processing();
    if (platform::DryRun()) {
      platform::PrintLine("");
      platform::PrintLine("This was a dry run: no database was changed.");
    }
  }
  ElapsedTimeExit();
}

std::string ElapsedTimeText(long seconds) {
  long s = seconds;
  std::string text;
  if (s > 3599) {
    long h = s / 3600;
    s -= h * 3600;
    text += platform::FormatPicture(h == 1 ? " ## hour," : " ## hours,", h);
  }
  if (s > 59) {
    long m = s / 60;
    s -= m * 60;
    text += platform::FormatPicture(m == 1 ? " ## minute and" : " ## minutes and", m);
  }
  text += platform::FormatPicture(s == 1 ? " ## second" : " ## seconds", s);
  return text;
}

void ElapsedTimeExit(std::string_view below) {
  ScopedSection section(Sections().elapsed_time_exit);
  // The start was kept in single precision, which may round it up past a
  // time read a moment later: the time now is rounded the same way, so
  // only a run that passed midnight comes out negative.
  const float now = static_cast<float>(platform::TimeOfDay());
  double d = static_cast<double>(now) - State().run_clock;
  if (d < 0) d += 86400;
  long seconds = static_cast<long>(std::floor(d));
  platform::PrintLine("");
  platform::Print(std::string(Profile().program_code) + " has been active for");
  platform::PrintLine(ElapsedTimeText(seconds));
  platform::PrintLine("");
  if (!below.empty()) platform::PrintLine(below);
  throw ProgramEnd{};
}

}  // namespace shell
