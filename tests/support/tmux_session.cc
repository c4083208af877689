/*
 * Drives a program in a detached tmux session by running one tmux client command through the shell
 * for each operation. The session's own socket name goes into every such command, which ties the
 * constructor, the key sending, the captures and the destructor to the same server. No copy of the
 * screen is kept: the waits ask tmux again and again until their condition holds or a deadline
 * passes. Because tmux's error output is dropped and its exit status ignored, a command that fails
 * shows only as missing output.
 */
#include "tests/support/tmux_session.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "tests/support/shell_quote.h"

namespace testing_support {
namespace {

// Reads until end of file, so it blocks until the command has closed its output. A pipe that
// cannot be opened gives the same empty string as a silent command.
std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, n);
  pclose(pipe);
  return output;
}

}  // namespace

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

std::string BinDir() {
  const char* dir = std::getenv("MM_BIN_DIR");
  // The fallback is relative, so it resolves against the directory that is current when the path
  // is used.
  return dir ? dir : "build/bin";
}

TmuxSession::TmuxSession(const std::string& directory,
                         const std::string& command, int columns, int rows) {
  static int counter = 0;
  // The process id keeps test processes running side by side apart, the counter the sessions
  // within one: process 1234 gets mmtest-1234-0, then mmtest-1234-1.
  socket_ =
      "mmtest-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  // The options must be in force before the program starts, so that its
  // pane stays when it ends however quickly that happens.
  config_ = "/tmp/" + socket_ + ".conf";
  if (FILE* f = std::fopen(config_.c_str(), "w")) {
    std::fputs(
        "set -g remain-on-exit on\n"
        "set -g status off\n"
        "set -g default-terminal xterm-256color\n",
        f);
    std::fclose(f);
  }
  // `command` is quoted for this shell only; the pane's shell parses it again. The exec replaces
  // that shell, so the pane's pid and exit status are the program's own.
  Tmux("-f " + config_ + " new-session -d -x " + std::to_string(columns) +
       " -y " + std::to_string(rows) + " -c " + Quote(directory) + " " +
       Quote("TERM=xterm-256color LANG=C.UTF-8 exec " + command));
}

TmuxSession::~TmuxSession() {
  Tmux("kill-server");
  std::remove(config_.c_str());
}

std::string TmuxSession::Tmux(const std::string& arguments) const {
  return RunCommand("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    if (key != "Escape") {
      Tmux("send-keys " + Quote(key));
      continue;
    }
    // A lone Escape is the Esc key only when nothing follows it at once:
    // whatever is sent next waits until the program has answered it.
    const std::string before = Capture();
    // The screen has to be captured before the key goes out, or a quick answer would already be in
    // `before` and the wait would last until its deadline.
    Tmux("send-keys Escape");
    AwaitAnswer(before);
  }
}

void TmuxSession::SendText(const std::string& text) {
  // With -l the text "Enter" is typed as five letters, not pressed as a key.
  Tmux("send-keys -l " + Quote(text));
}

// The program shows that it took the Esc key by changing the screen (or by
// ending); the deadline is for an Escape that changes nothing on it.
void TmuxSession::AwaitAnswer(const std::string& before) const {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Capture() != before) return;
    if (Tmux("display-message -p '#{pane_dead}'").rfind("1", 0) == 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void TmuxSession::Resize(int columns, int rows) {
  Tmux("resize-window -x " + std::to_string(columns) + " -y " +
       std::to_string(rows));
}

std::string TmuxSession::Capture() const { return Tmux("capture-pane -p"); }

std::string TmuxSession::CaptureWithHistory() const {
  return Tmux("capture-pane -p -S -");
}

bool TmuxSession::WaitFor(const std::string& text, double seconds) const {
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (std::chrono::steady_clock::now() < deadline) {
    if (Capture().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool TmuxSession::WaitForChildrenGone(double seconds) const {
  const std::string pid = Tmux("display-message -p '#{pane_pid}'");
  // The pid comes with a line end, which is cut off: "4321\n" gives /proc/4321/task/4321/children.
  const std::string children = "/proc/" + pid.substr(0, pid.find('\n')) +
                               "/task/" + pid.substr(0, pid.find('\n')) +
                               "/children";
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream list(children);
    std::string child;
    // Only a list that opened and holds no first word counts as no children; one that cannot be
    // opened keeps the loop going.
    if (list && !(list >> child)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

int TmuxSession::WaitForExit(double seconds) const {
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (std::chrono::steady_clock::now() < deadline) {
    std::string dead =
        Tmux("display-message -p '#{pane_dead} #{pane_dead_status}'");
    // The output "1 3\n" means ended with status 3, read from after the two-character prefix; a
    // live pane starts with "0".
    if (dead.rfind("1 ", 0) == 0) return std::atoi(dead.c_str() + 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

}  // namespace testing_support
