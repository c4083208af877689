#include "tests/support/pty_program.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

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
                       const std::string& directory) {
  struct winsize size = {};
  size.ws_row = TerminalModel::kRows;
  size.ws_col = TerminalModel::kColumns;
  std::vector<char*> argv;
  std::vector<std::string> words = command;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_ = forkpty(&fd_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
}

PtyProgram::~PtyProgram() {
  if (pid_ > 0 && !ended_) {
    Kill();
    Wait(10);
  }
  if (fd_ >= 0) close(fd_);
}

bool PtyProgram::ReadSome(double seconds) {
  struct pollfd p = {fd_, POLLIN, 0};
  int ready = poll(&p, 1, static_cast<int>(seconds * 1000));
  if (ready <= 0) return ready == 0 || errno == EINTR;
  char buffer[65536];
  ssize_t n = read(fd_, buffer, sizeof buffer);
  if (n > 0) {
    std::string_view bytes(buffer, static_cast<size_t>(n));
    screen_.Feed(bytes);
    output_.append(bytes);
    return true;
  }
  // EIO: the program and everything holding its terminal are gone.
  return n < 0 && errno == EINTR;
}

bool PtyProgram::WaitFor(std::string_view text, double seconds) {
  if (pid_ <= 0) return false;
  const Clock::time_point deadline = After(seconds);
  while (!screen_.Contains(text)) {
    double left = Left(deadline);
    if (left <= 0) return false;
    if (!ReadSome(std::min(left, 0.05)) && !running()) {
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

void PtyProgram::ReadFor(double seconds) {
  const Clock::time_point deadline = After(seconds);
  for (double left = seconds; left > 0; left = Left(deadline)) {
    if (!ReadSome(left)) return;
  }
}

void PtyProgram::Kill() {
  if (pid_ <= 0 || ended_) return;
  // The session leader's group holds the programs it started (QSORT).
  kill(-pid_, SIGKILL);
  kill(pid_, SIGKILL);
}

bool PtyProgram::running() {
  if (pid_ <= 0 || ended_) return false;
  int status = 0;
  pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == pid_) {
    ended_ = true;
    status_ = StatusOf(status);
    return false;
  }
  return done == 0;
}

int PtyProgram::Wait(double seconds) {
  const Clock::time_point deadline = After(seconds);
  while (running()) {
    double left = Left(deadline);
    if (left <= 0) {
      Kill();
      int status = 0;
      waitpid(pid_, &status, 0);
      ended_ = true;
      status_ = -1;
      return -1;
    }
    if (!ReadSome(std::min(left, 0.05))) {
      // End of output: only the exit is left to wait for.
      int status = 0;
      if (waitpid(pid_, &status, 0) == pid_) {
        ended_ = true;
        status_ = StatusOf(status);
      }
    }
  }
  // Whatever was still buffered in the terminal.
  for (struct pollfd p = {fd_, POLLIN, 0}; poll(&p, 1, 0) > 0 && ReadSome(0);) {
  }
  return status_;
}

}  // namespace testing_support
