#include "platform/interrupt_cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/dos_path.h"

namespace platform {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
constexpr int kSlots = 8;
constexpr int kGraceSteps = 300;  // of 10 ms each, before SIGKILL

// Filled in before `used` is set, so the handler never sees half a path.
struct Slot {
  char path[PATH_MAX];
  volatile sig_atomic_t used;
};

Slot g_slots[kSlots];
// Two buffers, so the handler always finds a whole note: the one not in
// use is filled, then `g_note` points at it.
constexpr int kNoteSize = 1024;
char g_notes[2][kNoteSize];
volatile sig_atomic_t g_note_length[2] = {0, 0};
volatile sig_atomic_t g_note = 0;
Slot g_folder;
char g_folder_last[NAME_MAX + 1];  // the folder's file removed last
volatile sig_atomic_t g_child = 0;
std::atomic_flag g_cleaned;  // clear until the cleanup has run
struct sigaction g_previous[kSignalCount];
bool g_installed = false;

void EndChild(pid_t child) {
  if (kill(child, SIGTERM) != 0) {
    waitpid(child, nullptr, WNOHANG);  // it ended already: reap it
    return;
  }
  const timespec step = {0, 10 * 1000 * 1000};
  // Polls 300 times, 10 ms apart, for about 3 seconds. waitpid gives 0 while the child runs, and
  // an error other than EINTR means there is no child left to wait for.
  for (int i = 0; i < kGraceSteps; ++i) {
    const pid_t done = waitpid(child, nullptr, WNOHANG);
    if (done == child || (done < 0 && errno != EINTR)) return;
    nanosleep(&step, nullptr);
  }
  kill(child, SIGKILL);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

void WriteNote() {
  const int note = g_note;
  const char* text = g_notes[note];
  size_t left = static_cast<size_t>(g_note_length[note]);
  while (left > 0) {
    const ssize_t n = write(STDERR_FILENO, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

void OnSignal(int signal_number) {
  const int saved_errno = errno;
  RunInterruptCleanup();
  WriteNote();
  for (int i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] != signal_number) continue;
    const struct sigaction& previous = g_previous[i];
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL &&
        previous.sa_handler != SIG_IGN) {
      previous.sa_handler(signal_number);
    }
  }
  // All signals are blocked while this runs, so the default action ends the
  // program as soon as the handler returns.
  errno = saved_errno;
  ::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

void InstallInterruptCleanup() {
  // A second installation would save OnSignal as the previous action, and the handler would then
  // call itself.
  if (g_installed) return;
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigfillset(&action.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) {
    sigaction(kSignals[i], &action, &g_previous[i]);
  }
  g_installed = true;
}

void RemoveInterruptCleanup() {
  if (!g_installed) return;
  for (int i = 0; i < kSignalCount; ++i) {
    sigaction(kSignals[i], &g_previous[i], nullptr);
  }
  g_installed = false;
}

namespace {

// The Linux path of a DOS path, made absolute; empty when it has none.
std::string AbsolutePath(std::string_view dos_path) {
  std::string path;
  if (ResolveDosPath(dos_path, &path) != 0) return "";
  // Made absolute now so that a later change of working directory cannot point the cleanup at
  // another file.
  if (path.empty() || path[0] != '/') {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return "";
    path = std::string(cwd) + "/" + path;
  }
  return path.size() < PATH_MAX ? path : "";
}

}  // namespace

void RemoveOnInterrupt(std::string_view dos_path) {
  const std::string path = AbsolutePath(dos_path);
  if (path.empty()) return;
  int free_slot = -1;
  for (int i = 0; i < kSlots; ++i) {
    if (g_slots[i].used && path == g_slots[i].path) return;
    // The scan goes on past a free slot, since the same path may already be registered in a later
    // one.
    if (!g_slots[i].used && free_slot < 0) free_slot = i;
  }
  if (free_slot < 0) return;
  Slot& slot = g_slots[free_slot];
  std::memcpy(slot.path, path.c_str(), path.size() + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slot.used = 1;
}

void KeepOnInterrupt(std::string_view dos_path) {
  const std::string path = AbsolutePath(dos_path);
  if (path.empty()) return;
  for (Slot& slot : g_slots) {
    if (slot.used && path == slot.path) slot.used = 0;
  }
}

void SetInterruptNote(std::string_view text) {
  const int spare = 1 - g_note;
  const size_t length = std::min(text.size(), size_t{kNoteSize});
  std::memcpy(g_notes[spare], text.data(), length);
  g_note_length[spare] = static_cast<sig_atomic_t>(length);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_note = spare;
}

InterruptsHeld::InterruptsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal_number : kSignals) sigaddset(&held, signal_number);
  sigprocmask(SIG_BLOCK, &held, &saved_);
}

InterruptsHeld::~InterruptsHeld() {
  sigprocmask(SIG_SETMASK, &saved_, nullptr);
}
void RemoveFolderOnInterrupt(const std::string& linux_path,
                             const std::string& last) {
  if (linux_path.size() >= PATH_MAX || last.size() > NAME_MAX) return;
  g_folder.used = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(g_folder.path, linux_path.c_str(), linux_path.size() + 1);
  std::memcpy(g_folder_last, last.c_str(), last.size() + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_folder.used = 1;
}

void KeepFolderOnInterrupt() { g_folder.used = 0; }

void SetInterruptChild(pid_t pid) { g_child = pid; }

namespace {

// The folder's files, then the folder, with system calls alone: the
// directory is read by getdents64, not readdir, which may allocate. Each
// pass reads it from its start again, as names removed while it is read
// may hide others; `last` goes last, so a folder left half-removed still
// shows whose it was.
void RemoveFolder(const char* path, const char* last) {
  const int folder = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (folder < 0) return;
  alignas(8) char buffer[4096];
  for (int pass = 0; pass < 1000; ++pass) {
    lseek(folder, 0, SEEK_SET);
    const long n = syscall(SYS_getdents64, folder, buffer, sizeof buffer);
    bool removed = false;
    for (long at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      const char* name = entry->d_name;
      const bool dots =
          name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
      const bool kept = std::strcmp(name, last) == 0;
      if (!dots && !kept && unlinkat(folder, name, 0) == 0) removed = true;
      at += entry->d_reclen;
    }
    if (!removed) break;
  }
  unlinkat(folder, last, 0);
  close(folder);
  rmdir(path);
}

}  // namespace

void RunInterruptCleanup() {
  if (g_cleaned.test_and_set()) return;
  const pid_t child = g_child;
  if (child > 0) EndChild(child);
  for (Slot& slot : g_slots) {
    if (slot.used) unlink(slot.path);
  }
  if (g_folder.used) RemoveFolder(g_folder.path, g_folder_last);
}

}  // namespace platform
