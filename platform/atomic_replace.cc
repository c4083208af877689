#include "platform/atomic_replace.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_path.h"
#include "platform/failure.h"

namespace platform {
namespace {

FileStepHook step_hook = nullptr;

void Step() {
  if (step_hook) step_hook();
}

int CodeFor(int err, const std::string& linux_path) {
  bool parent_missing =
      err == ENOENT && !DirectoryExists(ParentDirectory(linux_path));
  return DosErrorFromErrno(err, parent_missing);
}

bool Exists(const std::string& linux_path) {
  struct stat st;
  return lstat(linux_path.c_str(), &st) == 0;
}

int SyncPath(const std::string& linux_path, int flags) {
  int fd = open(linux_path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return CodeFor(errno, linux_path);
  int result = 0;
  if (fsync(fd) != 0) {
    // Some file systems cannot sync a directory; its names are then as
    // safe as that file system makes them, and that is no failure here.
    bool directory = (flags & O_DIRECTORY) != 0;
    if (!(directory && (errno == EINVAL || errno == ENOTSUP))) {
      result = CodeFor(errno, linux_path);
    }
  }
  close(fd);
  return result;
}

}  // namespace

void SetFileStepHook(FileStepHook hook) { step_hook = hook; }

int64_t FileSize(std::string_view dos_path) {
  std::string path;
  if (ResolveDosPath(dos_path, &path) != 0) return -1;
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

int CreateEmptyFile(std::string_view dos_path) {
  std::string path;
  if (int code = ResolveDosPath(dos_path, &path)) return code;
  Step();
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return CodeFor(errno, path);
  close(fd);
  return 0;
}

int RemoveFile(std::string_view dos_path) {
  std::string path;
  if (int code = ResolveDosPath(dos_path, &path)) return code;
  Step();
  if (unlink(path.c_str()) != 0) return CodeFor(errno, path);
  return 0;
}

int RenameNoReplace(std::string_view from_dos_path,
                    std::string_view to_dos_path) {
  std::string from, to;
  if (int code = ResolveDosPath(from_dos_path, &from)) return code;
  if (int code = ResolveDosPath(to_dos_path, &to)) return code;
  Step();
  if (syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
              RENAME_NOREPLACE) == 0) {
    return 0;
  }
  int err = errno;
  if (err != EINVAL && err != ENOSYS) return CodeFor(err, from);
  // A file system without no-replace renames: a hard link refuses an
  // existing target just the same; without links, look before renaming.
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return 0;
  }
  err = errno;
  if (err != EPERM && err != ENOTSUP && err != EOPNOTSUPP) {
    return CodeFor(err, from);
  }
  if (Exists(to)) return kErrFileExists;
  if (rename(from.c_str(), to.c_str()) != 0) return CodeFor(errno, from);
  return 0;
}

LinkOutcome HardLink(std::string_view from_dos_path,
                     std::string_view to_dos_path) {
  std::string from, to;
  if (ResolveDosPath(from_dos_path, &from) != 0 ||
      ResolveDosPath(to_dos_path, &to) != 0) {
    return LinkOutcome::kFailed;
  }
  Step();
  if (link(from.c_str(), to.c_str()) == 0) return LinkOutcome::kLinked;
  switch (errno) {
    case EPERM:  // also what a file system without links says
    case ENOTSUP:
#if EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
    case EXDEV:
    case EMLINK:
      return LinkOutcome::kNoLinks;
    default:
      return LinkOutcome::kFailed;
  }
}

int RenameOver(std::string_view from_dos_path, std::string_view to_dos_path) {
  std::string from, to;
  if (int code = ResolveDosPath(from_dos_path, &from)) return code;
  if (int code = ResolveDosPath(to_dos_path, &to)) return code;
  Step();
  if (rename(from.c_str(), to.c_str()) != 0) return CodeFor(errno, from);
  return 0;
}

int SyncFile(std::string_view dos_path) {
  std::string path;
  if (int code = ResolveDosPath(dos_path, &path)) return code;
  Step();
  return SyncPath(path, O_RDONLY);
}

int SyncDirectoryOf(std::string_view dos_path) {
  std::string path;
  if (int code = ResolveDosPath(dos_path, &path)) return code;
  Step();
  return SyncPath(ParentDirectory(path), O_RDONLY | O_DIRECTORY);
}

}  // namespace platform
