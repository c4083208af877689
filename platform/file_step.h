// Every call the platform makes on a file or a directory is a named step,
// announced before it is made. Tests hang a hook here to see the order of
// the steps, to make any one of them fail with a chosen system error, or to
// end the process there: the same faults a full disk, a failing device or a
// file system without links gives, on any machine and as any user.
#ifndef PLATFORM_FILE_STEP_H_
#define PLATFORM_FILE_STEP_H_

#include <string>
#include <string_view>

namespace platform {

enum class FileStep {
  kOpen,  // opening or creating a file for reading or writing
  kStat,  // asking for a file's length, kind or owner
  kRead,
  kWrite,
  kTruncate,
  kSyncFile,  // forcing a file's contents to the disk
  kClose,
  kCreate,  // a new empty file, never replacing one
  kRemove,
  kLink,           // a second name for a file
  kRename,         // a rename that never replaces its target
  kRenameOver,     // the one rename that does, atomically
  kSyncDirectory,  // forcing a directory's names to the disk
  kChangeMode,     // giving a file another file's mode and group
};

std::string_view FileStepName(FileStep step);

// Called before each step with the Linux path it works on (for a link or a
// rename, the name it makes). Returns 0 to let the step happen, or a system
// error number: the step is then not made and fails with that error.
using FileStepHook = int (*)(FileStep step, const std::string& linux_path);
void SetFileStepHook(FileStepHook hook);

// For the platform's own calls: 0, or the error the hook chose, which is
// then also in errno.
int BeforeFileStep(FileStep step, const std::string& linux_path);

}  // namespace platform

#endif  // PLATFORM_FILE_STEP_H_
