// Keeps two programs of the suite off one folder at a time. The lock is an
// advisory flock on the folder itself: a folder keeps its inode while the
// index inside it is swapped, it can be locked without write permission (a
// read-only archive), it leaves no file behind in the user's folder, and the
// kernel drops it when the process ends however it ends, so a killed run
// never leaves a stale lock. One folder reached under two names (a symbolic
// link, ".\X\" beside "X\") is one inode and so one lock.
#ifndef PLATFORM_FOLDER_LOCK_H_
#define PLATFORM_FOLDER_LOCK_H_

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A folder as the file system knows it, whatever name reached it.
struct FolderIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FolderIdentity&) const = default;
};

// The folder of a DOS directory text ("C:\MM\", ".\"). False when it cannot
// be reached. Reports nothing.
bool IdentifyFolder(std::string_view dos_directory, FolderIdentity* identity);

// Readers share a folder with each other; a writer has it alone.
enum class LockKind { kShared, kExclusive };

enum class LockOutcome {
  kLocked,       // held by this process until ReleaseFolderLocks()
  kInUse,        // another process holds it
  kUnavailable,  // the folder cannot be locked here (no lock support, or
                 // not opened): nothing to guard, the caller goes on
};

// Takes the lock on the folder of `dos_directory` without waiting. A folder
// this process holds already is held once, under its strongest kind; a
// shared hold is never converted, since flock gives up the old lock before
// taking the new one.
LockOutcome LockFolder(std::string_view dos_directory, LockKind kind);

// The descriptor holding the lock of that folder, or -1 when this process
// holds none. A child given a copy shares the lock: it stays until both
// have ended.
int HeldLockDescriptor(std::string_view dos_directory);

// Gives up every lock this process holds (at the end of a program run).
void ReleaseFolderLocks();
// Gives up the locks of the folders that are not in `keep`.
void ReleaseFolderLocksExcept(const std::vector<FolderIdentity>& keep);

}  // namespace platform

#endif  // PLATFORM_FOLDER_LOCK_H_
