#include "tests/support/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point After(double seconds) {
  return Clock::now() +
         std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
}

double Left(Clock::time_point deadline) {
  return std::chrono::duration<double>(deadline - Clock::now()).count();
}

int StatusOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

PtyProgram::PtyProgram(const std::vector<std::string>& command,
                       const std::string& directory,
                       PtyEnvironment environment) {
  struct winsize size = {};
  size.ws_row = TerminalModel::kRows;
  size.ws_col = TerminalModel::kColumns;
  std::vector<char*> argv;
  std::vector<std::string> words = command;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // Closed by the exec: once it reads as ended, what runs is the program,
  // no longer a copy of this one (whose memory a reading would show).
  int exec_pipe[2] = {-1, -1};
  const bool piped = pipe2(exec_pipe, O_CLOEXEC) == 0;
  pid_ = forkpty(&fd_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    if (environment == PtyEnvironment::kKnownTerminal) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
    } else {
      setenv("TERM", "xterm", 0);
    }
    if (argv[0] != nullptr) execvp(argv[0], argv.data());
    // On the terminal, where whoever reads the screen sees it.
    std::fprintf(stderr, "cannot start %s: %s\r\n",
                 argv[0] ? argv[0] : "nothing", std::strerror(errno));
    _exit(127);
  }
  if (!piped) return;
  close(exec_pipe[1]);
  char byte;
  while (read(exec_pipe[0], &byte, 1) < 0 && errno == EINTR) {
  }
  close(exec_pipe[0]);
}

PtyProgram::~PtyProgram() {
  if (pid_ > 0 && !ended_) {
    Kill();
    Wait(10);
  }
  if (fd_ >= 0) close(fd_);
}

bool PtyProgram::Read(double seconds) {
  struct pollfd p = {fd_, POLLIN, 0};
  const long long nanoseconds =
      seconds > 0 ? static_cast<long long>(seconds * 1e9) : 0;
  const struct timespec wait = {static_cast<time_t>(nanoseconds / 1000000000),
                                static_cast<long>(nanoseconds % 1000000000)};
  int ready = ppoll(&p, 1, &wait, nullptr);
  if (ready <= 0) return ready == 0 || errno == EINTR;
  // Larger than a pseudo-terminal ever holds, so one read takes it all.
  char buffer[65536];
  ssize_t n = read(fd_, buffer, sizeof buffer);
  if (n > 0) {
    output_.append(buffer, static_cast<size_t>(n));
    if (follow_screen_) FollowScreen(true);
    return true;
  }
  // EIO: the program and everything holding its terminal are gone.
  return n < 0 && errno == EINTR;
}

void PtyProgram::FollowScreen(bool follow) {
  follow_screen_ = follow;
  if (!follow) return;
  screen_.Feed(std::string_view(output_).substr(screen_fed_));
  screen_fed_ = output_.size();
}

bool PtyProgram::WaitFor(std::string_view text, double seconds) {
  if (pid_ <= 0) return false;
  const Clock::time_point deadline = After(seconds);
  while (!screen_.Contains(text)) {
    double left = Left(deadline);
    if (left <= 0) return false;
    if (!Read(std::min(left, 0.05)) && !running()) {
      return screen_.Contains(text);
    }
  }
  return true;
}

void PtyProgram::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void PtyProgram::Kill() {
  if (pid_ <= 0 || ended_) return;
  // The session leader's group holds the programs it started (QSORT).
  kill(-pid_, SIGKILL);
  kill(pid_, SIGKILL);
}

void PtyProgram::Resize(int rows, int columns) {
  struct winsize size = {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(fd_, TIOCSWINSZ, &size);
}

bool PtyProgram::Reap(int options) {
  int status = 0;
  pid_t done;
  do {
    done = wait4(pid_, &status, options, &usage_);
  } while (done < 0 && errno == EINTR);
  if (done == 0) return false;
  ended_ = true;
  // A failing wait4 (no such child) leaves nothing to wait for.
  status_ = done == pid_ ? StatusOf(status) : -1;
  return true;
}

bool PtyProgram::running() {
  if (pid_ <= 0 || ended_) return false;
  return !Reap(WNOHANG);
}

int PtyProgram::Wait(double seconds) {
  const Clock::time_point deadline = After(seconds);
  while (running()) {
    double left = Left(deadline);
    if (left <= 0) {
      Kill();
      Reap(0);
      status_ = -1;
      return -1;
    }
    // At the end of the output only the exit is left to wait for.
    if (!Read(std::min(left, 0.05))) Reap(0);
  }
  // Whatever was still buffered in the terminal.
  for (struct pollfd p = {fd_, POLLIN, 0}; poll(&p, 1, 0) > 0 && Read(0);) {
  }
  return status_;
}

}  // namespace testing_support
