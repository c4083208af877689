// Failed file and run-time operations are not returned to their callers as
// error values: they are reported here, with the DOS error code, to the one
// handler the program installs. The handler either returns (the operation
// then has no effect and says so by its return value) or never returns.
#ifndef PLATFORM_FAILURE_H_
#define PLATFORM_FAILURE_H_

#include <string>
#include <string_view>

namespace platform {

// The DOS error codes the platform gives meaning to.
inline constexpr int kErrOutOfMemory = 7;
inline constexpr int kErrDeviceTimeout = 24;
inline constexpr int kErrFileNotFound = 53;
inline constexpr int kErrDeviceIo = 57;
inline constexpr int kErrFileExists = 58;
inline constexpr int kErrDiskFull = 61;
inline constexpr int kErrReadPastEnd = 62;
inline constexpr int kErrBadRecordNumber = 63;
inline constexpr int kErrBadFileName = 64;
inline constexpr int kErrTooManyFiles = 67;
inline constexpr int kErrDeviceUnavailable = 68;
inline constexpr int kErrDiskNotReady = 71;
inline constexpr int kErrDiskMediaError = 72;
inline constexpr int kErrPermissionDenied = 70;
inline constexpr int kErrRenameAcrossDisks = 74;
inline constexpr int kErrPathFileAccess = 75;
inline constexpr int kErrPathNotFound = 76;

using FailureHandler = void (*)(int code);
void SetFailureHandler(FailureHandler handler);

// Hands a failure to the handler. Without a handler the failure is ignored.
void ReportFailure(int code);

// What a failed operation was working on and why, for the error report to
// name beside the code: the DOS path of the file or folder (or the program
// that was run) and the system's own reason.
struct FailureContext {
  std::string subject;
  std::string reason;
};

// Reports `code` with its context. The context holds only while the
// handler runs, so a later failure reported without one never shows it.
void ReportFailure(int code, std::string_view subject, std::string_view reason);

// The context of the failure the handler is being called for; empty for a
// failure reported without one.
const FailureContext& CurrentFailureContext();

// The file steps that return their failure as a code (atomic_replace.h)
// note what they were working on; the caller reporting that code takes the
// note along. Only the latest note is kept, and only for its own code.
void NoteRefusal(int code, std::string_view subject, int err);
// The note for `code`, forgotten once taken; empty when the latest note
// was for another code or has been taken.
FailureContext TakeRefusal(int code);
// Reports `code` with the note taken for it.
void ReportRefusal(int code);

// The system's reason for an error number, in its own words.
std::string SystemReason(int err);

// The DOS code for a system error number. `parent_missing` tells a missing
// directory on the way (76) from a missing file that had to be there (53).
int DosErrorFromErrno(int err, bool parent_missing);

// The DOS code for a system error met on `linux_path`: a missing file is
// told from a missing directory on the way by looking at its parent.
int DosErrorAt(int err, const std::string& linux_path);

}  // namespace platform

#endif  // PLATFORM_FAILURE_H_
