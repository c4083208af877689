#include "platform/dry_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <vector>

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
// Ten minutes: how long a folder without its LOCK must have stood still.
constexpr time_t kHalfMadeAge = 600;

bool dry_run = false;
std::map<std::string, std::string> stand_ins;  // resolved path -> file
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

// The names in the open `folder`; false when it cannot be read or holds
// anything but the files a dry run makes.
bool ScratchFilesIn(int folder, std::vector<std::string>* names) {
  DIR* entries = fdopendir(dup(folder));
  if (entries == nullptr) return false;
  rewinddir(entries);
  bool only = true;
  while (const dirent* entry = readdir(entries)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    only = only && ScratchFileName(name) && entry->d_type != DT_DIR;
    names->push_back(name);
  }
  closedir(entries);
  return only;
}

// Whether the open `folder` (not a link) is provably the scratch folder of
// a dry run that has ended, and this user's. A run holds its LOCK locked
// from before the file has that name to the run's end, so a LOCK nobody
// holds is a run that ended. A folder without one is what a run killed in
// the moment of making it leaves: nothing, or a LOCK.part nobody holds,
// and untouched for far longer than that moment lasts.
bool EndedRunsFolder(int folder) {
  struct stat st;
  if (fstat(folder, &st) != 0 || st.st_uid != geteuid()) return false;
  constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int lock = openat(folder, kLockName, kFlags);
  if (lock < 0) {
    if (errno != ENOENT || time(nullptr) - st.st_mtime < kHalfMadeAge) {
      return false;
    }
    lock = openat(folder, kLockBeingMade, kFlags);
    if (lock < 0) return errno == ENOENT;
  }
  struct stat lock_st;
  const bool ended = fstat(lock, &lock_st) == 0 && S_ISREG(lock_st.st_mode) &&
                     lock_st.st_uid == geteuid() &&
                     flock(lock, LOCK_EX | LOCK_NB) == 0;
  close(lock);
  return ended;
}

// Removes the folder `name` of the open folder `parent` when it is an
// ended run's; one holding anything but the files such a run makes stays
// whole.
void RemoveWhenStale(int parent, const char* name) {
  const int folder =
      openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return;
  std::vector<std::string> names;
  if (EndedRunsFolder(folder) && ScratchFilesIn(folder, &names)) {
    // The LOCK last: a removal cut short leaves a folder still provably
    // an ended run's, for the next dry run to finish.
    for (const std::string& file : names) {
      if (file != kLockName) unlinkat(folder, file.c_str(), 0);
    }
    unlinkat(folder, kLockName, 0);
    unlinkat(parent, name, AT_REMOVEDIR);
  }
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
  // Made and registered with the ending signals held back, so no interrupt
  // falls between the two; from then on one takes the folder along.
  sigset_t ending, old_mask;
  sigemptyset(&ending);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, sig);
  sigprocmask(SIG_BLOCK, &ending, &old_mask);
  const bool made = mkdtemp(pattern.data()) != nullptr;
  const int made_errno = errno;
  if (made) RemoveFolderOnInterrupt(pattern, kLockName);
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  errno = made_errno;
  if (!made) return false;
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

bool NewScratchFile(std::string_view dos_path, std::string* scratch_path) {
  std::string path;
  if (ResolveDosPath(dos_path, &path) != 0) return false;
  if (!MakeScratchFolder()) {
    const int err = errno;
    ReportFailure(DosErrorFromErrno(err, err == ENOENT), TemporaryFolder(),
                  ScratchFailure(err));
    return false;
  }
  *scratch_path =
      scratch_folder + "/" + std::to_string(++scratch_count) + ".NEW";
  stand_ins[path] = *scratch_path;
  return true;
}

void StandIn(std::string_view dos_path, std::string_view to_dos_path) {
  std::string path;
  if (ResolveDosPath(dos_path, &path) != 0) return;
  stand_ins[path] = StandInFor(to_dos_path);
}

std::string StandInFor(std::string_view dos_path) {
  std::string path;
  if (stand_ins.empty() || ResolveDosPath(dos_path, &path) != 0) {
    return std::string(dos_path);
  }
  auto it = stand_ins.find(path);
  return it == stand_ins.end() ? std::string(dos_path) : it->second;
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
  stand_ins.clear();
  dry_run = false;
}

}  // namespace platform
