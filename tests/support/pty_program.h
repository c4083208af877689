// A real program on a pseudo-terminal of 80 x 25: started in a directory,
// keys written to it, its screen followed through a TerminalModel, and
// killed with SIGKILL when a campaign says so.
#ifndef TESTS_SUPPORT_PTY_PROGRAM_H_
#define TESTS_SUPPORT_PTY_PROGRAM_H_

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/terminal_model.h"

namespace testing_support {

// The key bytes a terminal sends.
inline constexpr char kF5Key[] = "\x1b[15~";
inline constexpr char kEnterKey[] = "\r";

// What the program finds in its environment: the tests give it a known
// terminal and locale; a benchmark passes its own environment on, with a
// plain xterm where it names no terminal.
enum class PtyEnvironment { kKnownTerminal, kInherited };

class PtyProgram {
 public:
  // Runs `command` (the program first, looked up on PATH when it names no
  // folder) in `directory`; it is the leader of its own session, so it and
  // any program it starts can be killed together. Returns once the program
  // runs (or failed to start).
  PtyProgram(const std::vector<std::string>& command,
             const std::string& directory,
             PtyEnvironment environment = PtyEnvironment::kKnownTerminal);
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Reads output until the screen shows `text`; false when the program
  // ended or `seconds` passed first (a guard against a hang, not a timing).
  bool WaitFor(std::string_view text, double seconds = 20);
  void Send(std::string_view bytes);
  // Reads what is waiting, blocking up to `seconds`; false at the end of
  // the output (the program and all it started closed the terminal).
  bool Read(double seconds);
  // SIGKILL to the program and everything it started.
  void Kill();
  // Waits for the end, reading output meanwhile: the exit status, 128 +
  // the signal that ended it, or -1 when it did not end within `seconds`
  // (it is then killed).
  int Wait(double seconds = 60);
  bool running();
  // The terminal's size as the program sees it (a user resizing the
  // window); the screen model stays 80 x 25.
  void Resize(int rows, int columns);

  const TerminalModel& screen() const { return screen_; }
  // Off, the output is only kept (a timed run need not be followed); back
  // on, the screen catches up with what came meanwhile.
  void FollowScreen(bool follow);
  // Everything the program wrote, for counts of raw bytes.
  const std::string& output() const { return output_; }
  // What wait4 reported for the ended program: its CPU times and peak
  // resident size, those of the children it waited for included.
  const struct rusage& usage() const { return usage_; }

 private:
  // Collects the ended program (`options` as for wait4); false while it
  // runs.
  bool Reap(int options);

  pid_t pid_ = -1;
  int fd_ = -1;
  int status_ = -1;
  bool ended_ = false;
  bool follow_screen_ = true;
  size_t screen_fed_ = 0;  // bytes of output_ the screen has seen
  struct rusage usage_ = {};
  TerminalModel screen_;
  std::string output_;
};

}  // namespace testing_support

#endif  // TESTS_SUPPORT_PTY_PROGRAM_H_
