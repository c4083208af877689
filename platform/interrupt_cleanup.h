// What a run interrupted by SIGINT, SIGTERM, SIGHUP or SIGQUIT must not
// leave behind: its work files (over a hundred megabytes each for a large
// collection) and a running sort child. The handler works from a fixed
// registry with async-signal-safe calls only, then hands the signal on to
// the handler installed before it (the terminal's, which restores the
// terminal) and ends the program with the signal's default action.
#ifndef PLATFORM_INTERRUPT_CLEANUP_H_
#define PLATFORM_INTERRUPT_CLEANUP_H_

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <string_view>

namespace platform {

// Installs the handlers, in front of those already installed.
void InstallInterruptCleanup();
// Puts back the handlers that were there before.
void RemoveInterruptCleanup();

// The file (a DOS path) is removed when the program is interrupted. Paths
// are kept absolute, so a change of directory does not matter.
void RemoveOnInterrupt(std::string_view dos_path);

// The file is no longer removed when the program is interrupted.
void KeepOnInterrupt(std::string_view dos_path);

// A line (ending in a line feed) written to standard error after the
// cleanup, saying what the interruption leaves; empty for none. A command
// that moves files keeps it current with each step.
void SetInterruptNote(std::string_view text);

// While one lives, the four signals wait: a few steps that must happen
// together (the renames that put a backup back, say) are not cut apart,
// and the cleanup and the note come once they are done.
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  sigset_t saved_;
};
// The folder (a Linux path) is removed with every file in it when the
// program is interrupted, the file `last` last: the scratch folder of a dry
// run, its lock last. One at a time.
void RemoveFolderOnInterrupt(const std::string& linux_path,
                             const std::string& last);
void KeepFolderOnInterrupt();

// The child to end and wait for when the program is interrupted; 0 when
// none runs.
void SetInterruptChild(pid_t pid);

// The cleanup itself, once per process: ends the child (SIGTERM, then
// SIGKILL when it does not end within a few seconds), waits for it, and
// removes the registered files and folder. Async-signal-safe.
void RunInterruptCleanup();

}  // namespace platform

#endif  // PLATFORM_INTERRUPT_CLEANUP_H_
