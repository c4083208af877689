/*
 * Makes real file-system faults with mounts and a filler file. Each mount lives as long as its
 * object: the constructor mounts and keeps a failure as text, and the destructor detaches what was
 * mounted. Callers look at ok() before they count on the fault.
 */
#include "reliability/fault_mounts.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace reliability {
namespace {

std::string SystemError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

}  // namespace

TmpfsMount::TmpfsMount(const std::string& path, long bytes) : path_(path) {
  std::error_code ignored;
  std::filesystem::create_directories(path, ignored);
  const std::string options = "size=" + std::to_string(bytes);
  if (mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
            options.c_str()) != 0) {
    error_ = SystemError("cannot mount a tmpfs on " + path);
  }
}

TmpfsMount::~TmpfsMount() {
  if (ok()) umount2(path_.c_str(), MNT_DETACH);
}

long FillUp(const std::string& folder, long room) {
  const std::string path = folder + "/FILLER";
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return 0;
  static const char block[4096] = {};
  long written = 0;
  // Each refusal halves the request, from 4096 down to 1, so the loop ends when not even one byte
  // fits.
  for (size_t size = sizeof block; size > 0;) {
    ssize_t n = write(fd, block, size);
    if (n > 0) {
      written += n;
    } else {
      size /= 2;  // the last free bytes of a block
    }
  }
  // With 10000 bytes written and a room of 4096, the filler is cut to 5904; a room larger than the
  // filler empties it.
  if (room > 0 && ftruncate(fd, written > room ? written - room : 0) == 0) {
    written = written > room ? written - room : 0;
  }
  close(fd);
  return written;
}

ReadOnlyBind::ReadOnlyBind(const std::string& path) : path_(path) {
  if (mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    error_ = SystemError("cannot bind " + path);
    return;
  }
  // Set before the remount: if that fails, ok() is false but the bind must still be detached.
  bound_ = true;
  if (mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
            nullptr) != 0) {
    error_ = SystemError("cannot remount " + path + " read-only");
  }
}

ReadOnlyBind::~ReadOnlyBind() {
  if (bound_) umount2(path_.c_str(), MNT_DETACH);
}

std::string NobodyPrefixProblem() {
  if (geteuid() != 0) return "the tests do not run as root";
  if (access("/usr/bin/setpriv", X_OK) != 0) return "setpriv is missing";
  return "";
}

}  // namespace reliability
