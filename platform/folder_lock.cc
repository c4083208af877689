/*
 * Takes flock locks on folders and remembers them in one table for the whole process. A DOS text
 * becomes a Linux path, an open descriptor and then a device and inode pair, which is what the
 * table is searched by. Each entry owns its descriptor, and closing that gives up this process's
 * hold.
 */
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/dos_path.h"

namespace platform {
namespace {

struct HeldLock {
  FolderIdentity identity;
  int fd;
  LockKind kind;
};

std::vector<HeldLock>& HeldLocks() {
  // Allocated once and never destroyed, so the table can still be used while static objects are
  // torn down at exit.
  static std::vector<HeldLock>* const held = new std::vector<HeldLock>;
  return *held;
}

// The Linux path of the folder a DOS directory text names.
bool FolderPath(std::string_view dos_directory, std::string* linux_path) {
  std::string file;
  std::string dos(dos_directory);
  // The text has to end in a separator: "C:\MM\" gives the parent of C:\MM\INDEX.MME, while
  // "C:\MM" would give the parent of C:\MMINDEX.MME.
  if (ResolveDosPath(dos + "INDEX.MME", &file) != 0) return false;
  *linux_path = ParentDirectory(file);
  return true;
}

int FlockOperation(LockKind kind) {
  return (kind == LockKind::kExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
}

int Flock(int fd, LockKind kind) {
  int result;
  do {
    result = flock(fd, FlockOperation(kind));
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

bool IdentifyFolder(std::string_view dos_directory, FolderIdentity* identity) {
  std::string path;
  struct stat st;
  if (!FolderPath(dos_directory, &path) || stat(path.c_str(), &st) != 0 ||
      !S_ISDIR(st.st_mode)) {
    return false;
  }
  identity->device = st.st_dev;
  identity->inode = st.st_ino;
  return true;
}

LockOutcome LockFolder(std::string_view dos_directory, LockKind kind) {
  std::string path;
  if (!FolderPath(dos_directory, &path)) return LockOutcome::kUnavailable;
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LockOutcome::kUnavailable;
  struct stat st;
  // Asks the descriptor, not the path, so the identity is that of the very folder being locked.
  if (fstat(fd, &st) != 0) {
    close(fd);
    return LockOutcome::kUnavailable;
  }
  const FolderIdentity identity{st.st_dev, st.st_ino};
  std::vector<HeldLock>& locks = HeldLocks();
  for (auto it = locks.begin(); it != locks.end(); ++it) {
    HeldLock& held = *it;
    if (!(held.identity == identity)) continue;
    // flock ties a lock to one open of the folder, so the new descriptor would compete with this
    // process's own hold; the old one is used instead.
    close(fd);
    if (held.kind == LockKind::kExclusive || kind == LockKind::kShared) {
      return LockOutcome::kLocked;
    }
    // Converting gives up the shared lock for a moment; when another
    // reader keeps the exclusive one from being granted, the shared one is
    // taken back.
    if (Flock(held.fd, LockKind::kExclusive) == 0) {
      held.kind = LockKind::kExclusive;
      return LockOutcome::kLocked;
    }
    // Saved before the next Flock can change errno; it decides the outcome even when the shared
    // lock is regained.
    const int err = errno;
    if (Flock(held.fd, LockKind::kShared) != 0) {
      // With no lock left, the entry goes too, so the table lists only folders still held.
      close(held.fd);
      locks.erase(it);
    }
    return err == EWOULDBLOCK ? LockOutcome::kInUse : LockOutcome::kUnavailable;
  }
  if (Flock(fd, kind) != 0) {
    const int err = errno;
    close(fd);
    return err == EWOULDBLOCK ? LockOutcome::kInUse : LockOutcome::kUnavailable;
  }
  locks.push_back({identity, fd, kind});
  return LockOutcome::kLocked;
}

// The table still owns the returned descriptor, so the caller must not close it.
int HeldLockDescriptor(std::string_view dos_directory) {
  FolderIdentity identity;
  if (!IdentifyFolder(dos_directory, &identity)) return -1;
  for (const HeldLock& held : HeldLocks()) {
    if (held.identity == identity) return held.fd;
  }
  return -1;
}

void ReleaseFolderLocksExcept(const std::vector<FolderIdentity>& keep) {
  std::vector<HeldLock>& locks = HeldLocks();
  for (auto it = locks.begin(); it != locks.end();) {
    bool kept = false;
    for (const FolderIdentity& identity : keep)
      kept |= identity == it->identity;
    if (kept) {
      ++it;
    } else {
      close(it->fd);
      it = locks.erase(it);
    }
  }
}

void ReleaseFolderLocks() {
  for (const HeldLock& held : HeldLocks()) close(held.fd);
  HeldLocks().clear();
}

}  // namespace platform
