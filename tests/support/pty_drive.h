// One whole run of a program as a user makes it, measured: the keys of the
// title, path and parameter screens typed on a pseudo-terminal, each once
// its screen shows, then the run left to its end. The benchmarks take
// their figures from here (through mm-ptydrive), so they and the tests
// drive the programs the same way.
#ifndef TESTS_SUPPORT_PTY_DRIVE_H_
#define TESTS_SUPPORT_PTY_DRIVE_H_

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct DriveOptions {
  // Makes the terminal 79 x 24 at the first output after the Enter: below
  // 80 x 25 the mirror paints nothing but one notice until the end (made
  // smaller before, the notice would drop the Enter).
  bool nopaint = false;
  double screen_seconds = 30;  // for each screen to show
  double run_seconds = 900;    // for the whole run
};

struct DriveResult {
  std::string failure;  // why the run does not count; "" when it does
  // Monotonic seconds: start to exit, start to the Enter, Enter to exit
  // (the last two unset when the Enter was never typed).
  double wall = 0;
  std::optional<double> screens;
  std::optional<double> processing;
  long long bytes = 0;             // everything read from the terminal
  long long processing_bytes = 0;  // of which after the Enter
  // The program's own VmHWM, read every 2 ms while it runs; unset when no
  // reading succeeded.
  std::optional<long long> own_peak_kib;
  // From wait4, children it waited for included.
  long long maxrss_kib = 0;
  double user = 0;
  double sys = 0;
  int status = -1;  // exit status, 128 + signal, or -1
  // The screen at the end, or at the Enter with `nopaint` (nothing after
  // it was painted); UTF-8, see TerminalModel::GlyphText.
  std::string final_screen;
};

// Runs `command` in `directory`, its environment passed on (TERM=xterm
// when unset). A run counts when the Enter was typed, the program exited
// with 0 and, when it painted, its last screen shows "has been active
// for".
DriveResult Drive(const std::vector<std::string>& command,
                  const std::string& directory, const DriveOptions& options);

}  // namespace testing_support

#endif  // TESTS_SUPPORT_PTY_DRIVE_H_
