/*
 * Passes failure codes to one installed handler and keeps the text that explains them. A failure
 * reported at once carries its context through ContextScope; one returned as a code leaves a note
 * with NoteRefusal, which ReportRefusal later joins to the code and reports. Both kinds of text
 * sit in globals, and the errno translations at the end supply the DOS codes.
 */
#include "platform/failure.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/dos_path.h"

namespace platform {
namespace {
FailureHandler failure_handler = nullptr;
FailureContext current_context;
// The latest note of a file step that returned its failure as a code.
int refusal_code = 0;
FailureContext refusal;

// Holds a failure's context while its handler runs; a failure reported
// from inside the handler has its own and gives the outer one back after.
class ContextScope {
 public:
  ContextScope(std::string_view subject, std::string_view reason)
      : outer_(std::move(current_context)) {
    current_context = FailureContext{std::string(subject), std::string(reason)};
  }
  ~ContextScope() { current_context = std::move(outer_); }

 private:
  FailureContext outer_;
};
}  // namespace

void SetFailureHandler(FailureHandler handler) { failure_handler = handler; }

void ReportFailure(int code) { ReportFailure(code, "", ""); }

void ReportFailure(int code, std::string_view subject,
                   std::string_view reason) {
  if (!failure_handler) return;
  ContextScope scope(subject, reason);
  failure_handler(code);
}

const FailureContext& CurrentFailureContext() { return current_context; }

void NoteRefusal(int code, std::string_view subject, int err) {
  refusal_code = code;
  refusal = FailureContext{std::string(subject), SystemReason(err)};
}

FailureContext TakeRefusal(int code) {
  FailureContext taken;
  // Zero means no note, so it never matches. After a note for 70, asking for 53 returns an empty
  // context and still drops the note.
  if (code != 0 && code == refusal_code) taken = std::move(refusal);
  refusal_code = 0;
  refusal = {};
  return taken;
}

void ReportRefusal(int code) {
  // Taken before the report, because the handler may not return and the note would otherwise stay
  // behind.
  const FailureContext noted = TakeRefusal(code);
  ReportFailure(code, noted.subject, noted.reason);
}

std::string SystemReason(int err) { return std::strerror(err); }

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
  // Only ENOENT needs the look at the parent. For a missing DATA/INDEX.MME the result is 53 when
  // DATA is a directory and 76 when it is not.
  bool parent_missing =
      err == ENOENT && !DirectoryExists(ParentDirectory(linux_path));
  return DosErrorFromErrno(err, parent_missing);
}

}  // namespace platform
