/*
 * Runs a command in a pseudo-terminal, gets it past its start-up screens and measures the run that
 * follows. Drive is a single loop: each pass samples the memory peak when due, checks the time
 * limits, reads output and, once the awaited text is on the screen, sends its key. After the loop
 * it collects the exit status, the times and the byte counts. The first failure noted is the one
 * reported.
 */
#include "tests/support/pty_drive.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "tests/support/pty_program.h"

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kSamplePeriod = std::chrono::milliseconds(2);
constexpr char kEndText[] = "has been active for";

struct ScreenKey {
  const char* text;
  const char* key;
};
// Drive goes through these in order, one at a time. The Enter entry has to stay last: sending it
// stops the screen from being followed, so a text after it would not be found.
constexpr ScreenKey kScreenKeys[] = {
    {"Press any key", " "},
    {"Please enter the paths", kF5Key},
    {"Please fill in the following parameters", kEnterKey},
};
constexpr int kScreens = sizeof kScreenKeys / sizeof kScreenKeys[0];

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double Seconds(const struct timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

std::string Figure(double seconds) {
  char text[32];
  // %g drops trailing zeros, so a limit of 30.0 reads "30" in the failure text.
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

// The VmHWM line of /proc/PID/status: the program's own peak, which the
// kernel keeps, so a reading shortly before the end sees all of it. The
// file stays open; each reading regenerates it from offset 0.
class PeakReader {
 public:
  explicit PeakReader(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  ~PeakReader() {
    if (fd_ >= 0) close(fd_);
  }
  PeakReader(const PeakReader&) = delete;
  PeakReader& operator=(const PeakReader&) = delete;

  // Keeps the largest reading, and leaves `peak` unset if none ever succeeds.
  void Sample(std::optional<long long>* peak) {
    if (fd_ < 0) return;
    char buffer[4096];
    const ssize_t n = pread(fd_, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return;
    buffer[n] = '\0';
    // The leading newline ties the match to the start of a line. It and "VmHWM:" make the 7
    // characters skipped below, and strtoll passes over the blanks before the number.
    const char* line = std::strstr(buffer, "\nVmHWM:");
    if (line == nullptr) return;  // no memory left: the program has ended
    const long long kib = std::strtoll(line + 7, nullptr, 10);
    if (!*peak || kib > **peak) *peak = kib;
  }

 private:
  int fd_ = -1;
};

}  // namespace

DriveResult Drive(const std::vector<std::string>& command,
                  const std::string& directory, const DriveOptions& options) {
  DriveResult result;
  const Clock::time_point start = Clock::now();
  PtyProgram program(command, directory, PtyEnvironment::kInherited);
  if (!program.started()) {
    result.failure = "cannot make a pseudo-terminal";
    return result;
  }
  PeakReader peak_reader(program.pid());
  int screen = 0;
  bool shrink_pending = false;
  Clock::time_point screen_since = start;
  Clock::time_point entered;
  size_t bytes_at_enter = 0;
  Clock::time_point next_sample = start;
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (now >= next_sample) {
      peak_reader.Sample(&result.own_peak_kib);
      next_sample = now + kSamplePeriod;
    }
    // The screen limit runs from the last key sent, the run limit from the start. Once either has
    // struck, the program is killed once and later passes only read until it is gone.
    if (result.failure.empty()) {
      if (screen < kScreens &&
          Seconds(now - screen_since) > options.screen_seconds) {
        result.failure = std::string("no '") + kScreenKeys[screen].text +
                         "' after " + Figure(options.screen_seconds) + " s";
      } else if (Seconds(now - start) > options.run_seconds) {
        result.failure =
            "still running after " + Figure(options.run_seconds) + " s";
      }
      if (!result.failure.empty()) program.Kill();
    } else if (!program.running()) {
      break;  // killed; a child that escaped may hold the terminal
    }
    const size_t had = program.output().size();
    // The wait ends at the next sample time, at most 2 ms away, so a silent program is still
    // sampled and held to its limits.
    if (!program.Read(Seconds(next_sample - now))) break;
    if (program.output().size() == had || !result.failure.empty()) continue;
    if (screen < kScreens) {
      if (!program.screen().Contains(kScreenKeys[screen].text)) continue;
      const std::string_view key = kScreenKeys[screen].key;
      if (key == kEnterKey) {
        // Taken before the key is sent, so all output answering Enter belongs to the run: 5000
        // bytes in total with 1200 here gives 3800 processing bytes.
        bytes_at_enter = program.output().size();
        entered = Clock::now();
        // The run itself is only counted, its screen read at the end.
        program.FollowScreen(false);
        shrink_pending = options.nopaint;
      }
      program.Send(key);
      ++screen;
      screen_since = Clock::now();
    } else if (shrink_pending) {
      // Once the run has begun to show: behind its notice the mirror drops
      // the keys typed, the Enter too.
      program.Resize(TerminalModel::kRows - 1, TerminalModel::kColumns - 1);
      shrink_pending = false;
    }
  }
  const double left = options.run_seconds - Seconds(Clock::now() - start);
  // With a limit of 60 s, a loop ending at 58.5 s leaves 1.5 s for the exit; one ending at 63 s
  // still gets 1 s.
  result.status = program.Wait(std::max(left, 1.0));
  const Clock::time_point end = Clock::now();

  // The end text is looked for on the screen model, so following must be back on first. A nopaint
  // run is not asked for that text.
  if (!options.nopaint) program.FollowScreen(true);
  result.wall = Seconds(end - start);
  // `entered` is set only when the last screen was answered; before that the two times would mean
  // nothing and keep their defaults.
  if (screen == kScreens) {
    result.screens = Seconds(entered - start);
    result.processing = Seconds(end - entered);
  }
  result.bytes = static_cast<long long>(program.output().size());
  result.processing_bytes =
      result.bytes - static_cast<long long>(bytes_at_enter);
  result.maxrss_kib = program.usage().ru_maxrss;
  result.user = Seconds(program.usage().ru_utime);
  result.sys = Seconds(program.usage().ru_stime);
  result.final_screen = program.screen().GlyphText();
  // The figures above are filled in for a failed run too. Returning here keeps the time-out text
  // from being replaced by the exit status that the kill caused.
  if (!result.failure.empty()) return result;
  if (screen < kScreens) {
    result.failure = "ended before the run started";
  } else if (result.status != 0) {
    result.failure = "exit status " + std::to_string(result.status);
  } else if (!options.nopaint && !program.screen().Contains(kEndText)) {
    result.failure = std::string("no '") + kEndText + "' at the end";
  }
  return result;
}

}  // namespace testing_support
