#include "platform/failure.h"

#include <cerrno>

#include "platform/dos_path.h"

namespace platform {
namespace {
FailureHandler failure_handler = nullptr;
}  // namespace

void SetFailureHandler(FailureHandler handler) { failure_handler = handler; }

void ReportFailure(int code) {
  if (failure_handler) failure_handler(code);
}

int DosErrorFromErrno(int err, bool parent_missing) {
  switch (err) {
    case ENOENT:
      return parent_missing ? kErrPathNotFound : kErrFileNotFound;
    case ENOTDIR:
      return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return kErrPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrDiskFull;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return kErrBadFileName;
    case EMFILE:
    case ENFILE:
      return kErrTooManyFiles;
    case EIO:
      return kErrDeviceIo;
    case EXDEV:
      return kErrRenameAcrossDisks;
    case EEXIST:
    case ENOTEMPTY:
      return kErrFileExists;
    case ENODEV:
    case ENXIO:
      return kErrDeviceUnavailable;
    case ENOMEDIUM:
      return kErrDiskNotReady;
    case EMEDIUMTYPE:
      return kErrDiskMediaError;
    case ETIMEDOUT:
      return kErrDeviceTimeout;
    case ENOMEM:
      return kErrOutOfMemory;
    default:
      return kErrPathFileAccess;
  }
}

int DosErrorAt(int err, const std::string& linux_path) {
  bool parent_missing =
      err == ENOENT && !DirectoryExists(ParentDirectory(linux_path));
  return DosErrorFromErrno(err, parent_missing);
}

}  // namespace platform
