#include "platform/atomic_replace.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/file_step.h"

namespace platform {
namespace {

// The step `step` on `path`, as the hook lets it happen: false (with errno
// set) when the hook made it fail.
bool Allowed(FileStep step, const std::string& path) {
  return BeforeFileStep(step, path) == 0;
}

bool Exists(const std::string& linux_path) {
  struct stat st;
  return lstat(linux_path.c_str(), &st) == 0;
}

// The DOS code of a system error met on `linux_path`, noted with the path
// and the system's reason for the caller that reports it.
int Refused(int err, const std::string& linux_path) {
  const int code = DosErrorAt(err, linux_path);
  // The note is shown on the code page 437 screen, the Linux path is UTF-8.
  std::string shown;
  if (!Cp437FromUtf8(linux_path, &shown)) shown = linux_path;
  NoteRefusal(code, shown, err);
  return code;
}

int StatPath(const std::string& linux_path, struct stat* st) {
  if (!Allowed(FileStep::kStat, linux_path)) return errno;
  if (stat(linux_path.c_str(), st) != 0) return errno;
  return 0;
}

int SyncPath(const std::string& linux_path, int flags, FileStep step) {
  if (!Allowed(step, linux_path)) return Refused(errno, linux_path);
  int fd = open(linux_path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Refused(errno, linux_path);
  int result = 0;
  if (fsync(fd) != 0) {
    // Some file systems cannot sync a directory; its names are then as
    // safe as that file system makes them, and that is no failure here.
    bool directory = (flags & O_DIRECTORY) != 0;
    if (!(directory && (errno == EINVAL || errno == ENOTSUP))) {
      result = Refused(errno, linux_path);
    }
  }
  close(fd);
  return result;
}

// Mode bits, owner and group of `model` onto the open file `fd`. A file system
// that keeps no modes (vfat) refuses with EPERM: nothing to keep there.
int CopyMode(const struct stat& model, int fd, const std::string& path) {
  if (!Allowed(FileStep::kChangeMode, path)) return Refused(errno, path);
  struct stat own;
  if (fstat(fd, &own) != 0) return Refused(errno, path);
  // Owner and group first: a change of either may clear the set-ID bits.
  // Only root may give the file its old owner (a run as root must not
  // leave the user's own files owned by root); a user may give only a
  // group they belong to. Otherwise the file keeps the user's own, which
  // is no failure.
  if (own.st_uid != model.st_uid &&
      fchown(fd, model.st_uid, static_cast<gid_t>(-1)) != 0) {
    errno = 0;
  }
  if (own.st_gid != model.st_gid &&
      fchown(fd, static_cast<uid_t>(-1), model.st_gid) != 0) {
    errno = 0;
  }
  const mode_t mode = model.st_mode & 07777;
  if ((own.st_mode & 07777) != mode && fchmod(fd, mode) != 0 &&
      errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) {
    return Refused(errno, path);
  }
  return 0;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Copies the open `in` to the open `out`; the system error or 0.
int CopyContents(int in, const std::string& from, int out,
                 const std::string& to) {
  static char buffer[1 << 16];
  for (;;) {
    if (!Allowed(FileStep::kRead, from)) return errno;
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    if (!Allowed(FileStep::kWrite, to)) return errno;
    if (!WriteAll(out, buffer, static_cast<size_t>(n))) return errno;
  }
}

}  // namespace

int64_t FileSize(std::string_view dos_path) {
  int64_t size = -1;
  LookUpFile(dos_path, &size);
  return size;
}

int LookUpFile(std::string_view dos_path, int64_t* size) {
  *size = -1;
  std::string path;
  if (int code = ResolveDosPath(dos_path, &path)) return code;
  struct stat st;
  if (int err = StatPath(path, &st)) {
    return err == ENOENT || err == ENOTDIR ? 0 : Refused(err, path);
  }
  if (S_ISREG(st.st_mode)) *size = st.st_size;
  return 0;
}

int SameFile(std::string_view dos_path, std::string_view other_dos_path,
             bool* same) {
  *same = false;
  std::string a, b;
  if (int code = ResolveDosPath(dos_path, &a)) return code;
  if (int code = ResolveDosPath(other_dos_path, &b)) return code;
  struct stat sa, sb;
  for (auto [path, st] : {std::pair{&a, &sa}, std::pair{&b, &sb}}) {
    if (int err = StatPath(*path, st)) {
      return err == ENOENT ? 0 : Refused(err, *path);
    }
  }
  *same = sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return 0;
}

int CreateEmptyFile(std::string_view dos_path) {
  std::string path;
  if (int code = ResolveDosPath(dos_path, &path)) return code;
  if (!Allowed(FileStep::kCreate, path)) return Refused(errno, path);
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return Refused(errno, path);
  close(fd);
  return 0;
}

int RemoveFile(std::string_view dos_path) {
  std::string path;
  if (int code = ResolveDosPath(dos_path, &path)) return code;
  if (!Allowed(FileStep::kRemove, path)) return Refused(errno, path);
  if (unlink(path.c_str()) != 0) return Refused(errno, path);
  return 0;
}

int RenameNoReplace(std::string_view from_dos_path,
                    std::string_view to_dos_path) {
  std::string from, to;
  if (int code = ResolveDosPath(from_dos_path, &from)) return code;
  if (int code = ResolveDosPath(to_dos_path, &to)) return code;
  if (!Allowed(FileStep::kRename, to)) return Refused(errno, from);
  if (syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
              RENAME_NOREPLACE) == 0) {
    return 0;
  }
  int err = errno;
  if (err != EINVAL && err != ENOSYS) return Refused(err, from);
  // A file system without no-replace renames: a hard link refuses an
  // existing target just the same; without links, look before renaming.
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return 0;
  }
  err = errno;
  if (err != EPERM && err != ENOTSUP && err != EOPNOTSUPP) {
    return Refused(err, from);
  }
  if (Exists(to)) return kErrFileExists;
  if (rename(from.c_str(), to.c_str()) != 0) return Refused(errno, from);
  return 0;
}

LinkOutcome HardLink(std::string_view from_dos_path,
                     std::string_view to_dos_path, int* code) {
  int ignored;
  if (!code) code = &ignored;
  std::string from, to;
  if ((*code = ResolveDosPath(from_dos_path, &from)) != 0 ||
      (*code = ResolveDosPath(to_dos_path, &to)) != 0) {
    return LinkOutcome::kFailed;
  }
  if (Allowed(FileStep::kLink, to) && link(from.c_str(), to.c_str()) == 0) {
    *code = 0;
    return LinkOutcome::kLinked;
  }
  *code = Refused(errno, from);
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

int CopyFileSynced(std::string_view from_dos_path,
                   std::string_view to_dos_path) {
  std::string from, to;
  if (int code = ResolveDosPath(from_dos_path, &from)) return code;
  if (int code = ResolveDosPath(to_dos_path, &to)) return code;
  if (!Allowed(FileStep::kOpen, from)) return Refused(errno, from);
  // Never waits on a FIFO put in the index's place.
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return Refused(errno, from);
  struct stat model;
  if (!Allowed(FileStep::kStat, from) || fstat(in, &model) != 0) {
    int code = Refused(errno, from);
    close(in);
    return code;
  }
  if (!S_ISREG(model.st_mode)) {
    close(in);
    return kErrPathFileAccess;
  }
  if (!Allowed(FileStep::kCreate, to)) {
    int code = Refused(errno, to);
    close(in);
    return code;
  }
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    int code = Refused(errno, to);
    close(in);
    return code;
  }
  int code = 0;
  if (int err = CopyContents(in, from, out, to)) {
    code = Refused(err, to);
  } else if (int mode_code = CopyMode(model, out, to)) {
    code = mode_code;
  } else if (!Allowed(FileStep::kSyncFile, to) || fsync(out) != 0) {
    code = Refused(errno, to);
  }
  close(in);
  if (close(out) != 0 && code == 0) code = Refused(errno, to);
  // A part-made copy is no backup.
  if (code != 0) unlink(to.c_str());
  return code;
}

int KeepModeOf(std::string_view model_dos_path, std::string_view dos_path) {
  std::string model_path, path;
  if (int code = ResolveDosPath(model_dos_path, &model_path)) return code;
  if (int code = ResolveDosPath(dos_path, &path)) return code;
  struct stat model;
  if (int err = StatPath(model_path, &model)) {
    // Nothing to keep when there is no model.
    return err == ENOENT ? 0 : Refused(err, model_path);
  }
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Refused(errno, path);
  int code = CopyMode(model, fd, path);
  close(fd);
  return code;
}

int RenameOver(std::string_view from_dos_path, std::string_view to_dos_path) {
  std::string from, to;
  if (int code = ResolveDosPath(from_dos_path, &from)) return code;
  if (int code = ResolveDosPath(to_dos_path, &to)) return code;
  if (!Allowed(FileStep::kRenameOver, to)) return Refused(errno, from);
  if (rename(from.c_str(), to.c_str()) != 0) return Refused(errno, from);
  return 0;
}

int SyncFile(std::string_view dos_path) {
  std::string path;
  if (int code = ResolveDosPath(dos_path, &path)) return code;
  return SyncPath(path, O_RDONLY, FileStep::kSyncFile);
}

int SyncDirectoryOf(std::string_view dos_path) {
  std::string path;
  if (int code = ResolveDosPath(dos_path, &path)) return code;
  return SyncPath(ParentDirectory(path), O_RDONLY | O_DIRECTORY,
                  FileStep::kSyncDirectory);
}

int FolderOfFile(std::string_view dos_directory, std::string_view name,
                 std::string* folder) {
  *folder = std::string(dos_directory);
  std::string path;
  if (int code = ResolveDosPath(*folder + std::string(name), &path)) {
    return code;
  }
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
  char target[PATH_MAX];
  if (!realpath(path.c_str(), target)) return Refused(errno, path);
  // '/' separates names in a DOS text as well, and the exact spelling of a
  // name is always the one it resolves to.
  std::string target_folder = ParentDirectory(target);
  std::string text = target_folder == "/" ? "/" : target_folder + "/";
  // The target must go by the same name in its folder, and that folder be
  // one a DOS text can spell; anything else is refused rather than split
  // into a link here and an index there.
  std::string resolved;
  if (ResolveDosPath(text + std::string(name), &resolved) != 0 ||
      resolved != target) {
    return kErrPathFileAccess;
  }
  *folder = text;
  return 0;
}

}  // namespace platform
