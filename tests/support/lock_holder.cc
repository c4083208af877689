/*
 * Forks a child that tries for the lock without waiting, and talks to it over two pipes. The child
 * answers 'y' or 'n' on the first, then blocks on the second until the parent closes its end or
 * kills it.
 */
#include "tests/support/lock_holder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

LockHolder::LockHolder(const std::string& path, bool shared) {
  int ready[2], release[2];
  if (pipe(ready) != 0) return;
  if (pipe(release) != 0) {
    close(ready[0]);
    close(ready[1]);
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    // If the child kept this write end, its read below would never see the end of the pipe.
    close(release[1]);
    // What fork copied of the test's own descriptors (its locks among
    // them) is not the other program's.
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != ready[1] && fd != release[0]) close(fd);
    }
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
    const char answer =
        fd >= 0 && flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0 ? 'y'
                                                                          : 'n';
    (void)!write(ready[1], &answer, 1);
    char byte;
    (void)!read(release[0], &byte, 1);  // returns when the parent closes it
    _exit(0);
  }
  // Without this close, a child that died before answering would leave the read below waiting for
  // ever.
  close(ready[1]);
  close(release[0]);
  release_fd_ = release[1];
  char answer = 'n';
  if (pid_ > 0 && read(ready[0], &answer, 1) == 1) held_ = answer == 'y';
  close(ready[0]);
}

LockHolder::~LockHolder() {
  // Closing comes before waiting, since the child exits only once its read returns.
  if (release_fd_ >= 0) close(release_fd_);
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

void LockHolder::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  held_ = false;
}

}  // namespace testing_support
