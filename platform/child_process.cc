#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/failure.h"
#include "platform/folder_lock.h"
#include "platform/interrupt_cleanup.h"
#include "platform/terminal.h"

extern char** environ;

namespace platform {
namespace {

constexpr size_t kMostErrorLine = 200;
constexpr int kInheritedLockFd = 3;

// The package's folder of helper programs relative to the folder of the
// installed programs (bin/../libexec/<package>), given by the build.
constexpr char kHelperFolder[] = MM_LIBEXEC_FROM_BIN "/";

bool IsExecutable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

std::string OwnDirectory() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  std::string path(buffer, static_cast<size_t>(n));
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Keeps the first line of what the program writes to standard error and
// reads the rest away, so a talkative program never blocks on a full pipe.
std::string ReadFirstLine(int fd) {
  std::string line;
  bool line_ended = false;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n && !line_ended; ++i) {
      unsigned char c = static_cast<unsigned char>(buffer[i]);
      if (c == '\n') {
        line_ended = true;
      } else if (c >= 32 && c < 127 && line.size() < kMostErrorLine) {
        line += static_cast<char>(c);
      }
    }
  }
  return line;
}

}  // namespace

std::string FindProgram(std::string_view program) {
  return FindProgramFrom(OwnDirectory(), program);
}

std::string FindProgramFrom(const std::string& own_directory,
                            std::string_view program) {
  const std::string name(program);
  if (name.empty() || name.find('/') != std::string::npos) return "";
  if (!own_directory.empty()) {
    for (std::string candidate :
         {own_directory + kHelperFolder + name, own_directory + name}) {
      if (IsExecutable(candidate)) return candidate;
    }
  }
  const char* path = getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string_view entry = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
    // An empty entry stands for the current directory.
    std::string candidate(entry.empty() ? std::string_view(".") : entry);
    candidate.append("/").append(name);
    if (IsExecutable(candidate)) return candidate;
  }
  return "";
}

int RunProgram(std::string_view program,
               const std::vector<std::string>& arguments,
               std::string* error_line) {
  error_line->clear();
  std::string path = FindProgram(program);
  if (path.empty()) {
    *error_line = std::string(program) + ": program not found";
    return -1;
  }

  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    *error_line = std::string(program) + ": " + SystemReason(errno);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null",
                                   O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null",
                                   O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  // The child writes the work files of the current directory, so it shares
  // its lock: were this program killed outright, the folder stays locked
  // until the child has ended too, and no next run there meets it.
  const int lock_fd = HeldLockDescriptor(".\\");
  if (lock_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, lock_fd, kInheritedLockFd);
  }

  std::string name(program);
  std::vector<char*> argv;
  argv.push_back(name.data());
  std::vector<std::string> words = arguments;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  TerminalPaint(true);
  // The ending signals wait until the child is registered, so an interrupt
  // never leaves it running unknown; the child starts with the old mask.
  sigset_t ending, old_mask;
  sigemptyset(&ending);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, sig);
  sigprocmask(SIG_BLOCK, &ending, &old_mask);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setsigmask(&attributes, &old_mask);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid;
  int spawned = posix_spawn(&pid, path.c_str(), &actions, &attributes,
                            argv.data(), environ);
  if (spawned == 0) SetInterruptChild(pid);
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    *error_line = std::string(program) + ": " + SystemReason(spawned);
    return -1;
  }
  *error_line = ReadFirstLine(pipe_fds[0]);
  close(pipe_fds[0]);

  // Waited for without reaping first, so that the interrupt cleanup never
  // signals a process id that a reaped child has already given back.
  siginfo_t info;
  while (waitid(P_PID, pid, &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  SetInterruptChild(0);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace platform
