#include "qsort/temp_file.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace qs {

namespace {

// Paths a signal handler may read: set and cleared atomically, freed only
// after being cleared, so the handler never sees a freed path.
constexpr int kSlots = 512;
constexpr int kStoppingSignals[] = {SIGHUP, SIGINT, SIGTERM, SIGPIPE};
std::atomic<char*> cleanup_slots[kSlots];

int Register(const std::string& path) {
  for (int i = 0; i < kSlots; ++i) {
    if (cleanup_slots[i].load() == nullptr) {
      cleanup_slots[i].store(strdup(path.c_str()));
      return i;
    }
  }
  return -1;  // list full: the file is still removed on normal paths
}

void Unregister(int slot) {
  if (slot < 0) return;
  char* path = cleanup_slots[slot].exchange(nullptr);
  std::free(path);
}

void CleanupAndStop(int sig) {
  for (auto& slot : cleanup_slots) {
    char* path = slot.load();
    if (path != nullptr) unlink(path);
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void InstallSignalCleanup() {
  for (int sig : kStoppingSignals) {
    std::signal(sig, CleanupAndStop);
  }
}

TempFile::~TempFile() { Remove(); }

TempFile::TempFile(TempFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      slot_(std::exchange(other.slot_, -1)),
      path_(std::move(other.path_)) {
  other.path_.clear();
}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
  if (this != &other) {
    Remove();
    fd_ = std::exchange(other.fd_, -1);
    slot_ = std::exchange(other.slot_, -1);
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

bool TempFile::Create(const std::string& dir) {
  Remove();
  static unsigned serial = 0;
  const std::string stem = dir + "/QSORT-" + std::to_string(getpid()) + "-";
  // No stopping signal between making the file and listing it for removal.
  sigset_t stopping;
  sigset_t before;
  sigemptyset(&stopping);
  for (int sig : kStoppingSignals) sigaddset(&stopping, sig);
  sigprocmask(SIG_BLOCK, &stopping, &before);
  bool made = false;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string path = stem + std::to_string(++serial) + ".tmp";
    const int fd =
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      path_ = std::move(path);
      slot_ = Register(path_);
      made = true;
      break;
    }
    if (errno != EEXIST) break;
  }
  const int saved = errno;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  errno = saved;
  return made;
}

void TempFile::ReserveRoom(uint64_t bytes) {
  if (fd_ >= 0 && bytes > 0) {
    // Advice only: a file system without it, or a disk without the room,
    // leaves the writes to find out as ever.
    fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes));
  }
}

bool TempFile::Close() {
  if (fd_ < 0) return true;
  const int fd = std::exchange(fd_, -1);
  return close(fd) == 0;
}

bool TempFile::ReopenForReading() {
  if (!Close()) return false;
  fd_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  return fd_ >= 0;
}

bool TempFile::RenameTo(const std::string& target) {
  if (!Close()) return false;
  if (rename(path_.c_str(), target.c_str()) != 0) return false;
  Unregister(std::exchange(slot_, -1));
  path_.clear();
  return true;
}

void TempFile::Remove() {
  const int saved = errno;  // callers report errno of an earlier failure
  if (fd_ >= 0) close(std::exchange(fd_, -1));
  // Unlink before leaving the cleanup list, so a signal in between cannot
  // leave the file behind.
  if (!path_.empty()) unlink(path_.c_str());
  path_.clear();
  Unregister(std::exchange(slot_, -1));
  errno = saved;
}

}  // namespace qs
