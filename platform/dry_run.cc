#include "platform/dry_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/interrupt_cleanup.h"

namespace platform {
namespace {

// A scratch folder is "mm-dry-run." and six characters of mkdtemp in
// $TMPDIR. Its file LOCK, locked for as long as the run lives, holds the
// run's process id; the new indexes are 1.NEW, 2.NEW, ...
constexpr char kScratchPrefix[] = "mm-dry-run.";
constexpr size_t kScratchNameLength = sizeof kScratchPrefix - 1 + 6;
constexpr char kLockName[] = "LOCK";
constexpr char kLockBeingMade[] = "LOCK.part";

bool dry_run = false;
std::map<std::string, std::string> diversions;  // resolved path -> file
std::string scratch_folder;
int scratch_count = 0;
int scratch_lock = -1;

std::string TemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

// The names a scratch folder of ours holds, and nothing else.
bool ScratchFileName(const char* name) {
  if (std::strcmp(name, kLockName) == 0 ||
      std::strcmp(name, kLockBeingMade) == 0) {
    return true;
  }
  const char* end = name;
  while (*end >= '0' && *end <= '9') ++end;
  return end != name && std::strcmp(end, ".NEW") == 0;
}

// Whether every entry of the open `folder` is a file a dry run makes;
// with `remove`, removes them too.
bool HoldsOnlyScratchFiles(int folder, bool remove) {
  DIR* entries = fdopendir(dup(folder));
  if (entries == nullptr) return false;
  rewinddir(entries);  // a second look shares the first one's offset
  bool only = true;
  while (const dirent* entry = readdir(entries)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (!ScratchFileName(name) || entry->d_type == DT_DIR) {
      only = false;
    } else if (remove) {
      unlinkat(folder, name, 0);
    }
  }
  closedir(entries);
  return only;
}

// The folder `name` in the open folder `parent`, when it is provably the
// scratch folder of a dry run that has ended: a folder (not a link) of
// this user holding a LOCK file of this user that nobody holds locked.
// A folder holding anything but the files such a run makes stays whole.
void RemoveWhenStale(int parent, const char* name) {
  const int folder =
      openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return;
  struct stat st;
  const int lock =
      openat(folder, kLockName, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat lock_st;
  const bool stale = fstat(folder, &st) == 0 && st.st_uid == geteuid() &&
                     lock >= 0 && fstat(lock, &lock_st) == 0 &&
                     S_ISREG(lock_st.st_mode) && lock_st.st_uid == geteuid() &&
                     flock(lock, LOCK_EX | LOCK_NB) == 0;
  if (stale && HoldsOnlyScratchFiles(folder, false)) {
    HoldsOnlyScratchFiles(folder, true);
    unlinkat(parent, name, AT_REMOVEDIR);
  }
  if (lock >= 0) close(lock);
  close(folder);
}

void RemoveStaleScratchFolders(const std::string& tmp) {
  const int parent = open(tmp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return;
  if (DIR* entries = fdopendir(dup(parent))) {
    while (const dirent* entry = readdir(entries)) {
      if (std::strlen(entry->d_name) == kScratchNameLength &&
          std::strncmp(entry->d_name, kScratchPrefix,
                       sizeof kScratchPrefix - 1) == 0) {
        RemoveWhenStale(parent, entry->d_name);
      }
    }
    closedir(entries);
  }
  close(parent);
}

// The lock is taken before the file gets the name LOCK, so no other dry
// run ever sees a LOCK that is not yet held.
bool LockScratchFolder(const std::string& folder) {
  const std::string part = folder + "/" + kLockBeingMade;
  const int fd = open(part.c_str(),
                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string pid = std::to_string(getpid()) + "\n";
  if (flock(fd, LOCK_EX) != 0 ||
      write(fd, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size()) ||
      rename(part.c_str(), (folder + "/" + kLockName).c_str()) != 0) {
    const int err = errno;
    close(fd);
    unlink(part.c_str());
    errno = err;
    return false;
  }
  scratch_lock = fd;
  return true;
}

// Makes the scratch folder; on failure errno says why.
bool MakeScratchFolder() {
  if (!scratch_folder.empty()) return true;
  std::string pattern =
      TemporaryFolder() + "/" + kScratchPrefix + std::string(6, 'X');
  if (!mkdtemp(pattern.data())) return false;
  // An interrupt from here on takes the folder along, whatever is in it.
  RemoveFolderOnInterrupt(pattern);
  if (!LockScratchFolder(pattern)) {
    const int err = errno;
    rmdir(pattern.c_str());
    KeepFolderOnInterrupt();
    errno = err;
    return false;
  }
  scratch_folder = pattern;
  return true;
}

std::string ScratchFailure(int err) {
  return "no scratch folder in TMPDIR " + TemporaryFolder() + ": " +
         SystemReason(err);
}

}  // namespace

void SetDryRun(bool on) { dry_run = on; }
bool DryRun() { return dry_run; }

bool StartDryRun(std::string* error) {
  RemoveStaleScratchFolders(TemporaryFolder());
  if (!MakeScratchFolder()) {
    *error = ScratchFailure(errno);
    return false;
  }
  dry_run = true;
  return true;
}

bool DivertToScratch(std::string_view dos_path) {
  std::string path;
  if (ResolveDosPath(dos_path, &path) != 0) return false;
  if (!MakeScratchFolder()) {
    const int err = errno;
    ReportFailure(DosErrorFromErrno(err, err == ENOENT), TemporaryFolder(),
                  ScratchFailure(err));
    return false;
  }
  diversions[path] =
      scratch_folder + "/" + std::to_string(++scratch_count) + ".NEW";
  return true;
}

void Divert(std::string_view dos_path, std::string_view to_dos_path) {
  std::string to;
  if (ResolveDosPath(to_dos_path, &to) != 0) return;
  // The key is the path as it resolves without any diversion of its own.
  std::string path;
  const bool had = ResolveDosPath(dos_path, &path) == 0;
  if (!had) return;
  for (auto it = diversions.begin(); it != diversions.end(); ++it) {
    if (it->second == path) path = it->first;
  }
  diversions[path] = to;
}

const std::string* DivertedPath(const std::string& linux_path) {
  if (diversions.empty()) return nullptr;
  auto it = diversions.find(linux_path);
  return it == diversions.end() ? nullptr : &it->second;
}

void EndDryRun() {
  if (!scratch_folder.empty()) {
    for (int k = 1; k <= scratch_count; ++k) {
      unlink((scratch_folder + "/" + std::to_string(k) + ".NEW").c_str());
    }
    unlink((scratch_folder + "/" + kLockName).c_str());
    rmdir(scratch_folder.c_str());
    KeepFolderOnInterrupt();
  }
  if (scratch_lock >= 0) close(scratch_lock);
  scratch_lock = -1;
  scratch_folder.clear();
  scratch_count = 0;
  diversions.clear();
  dry_run = false;
}

}  // namespace platform
