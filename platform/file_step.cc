/*
 * Names the steps and lets one installed hook veto a step before its system call is made. Without
 * a hook, BeforeFileStep lets the step go ahead.
 */
#include "platform/file_step.h"

#include <cerrno>

namespace platform {
namespace {
FileStepHook step_hook = nullptr;
}  // namespace

std::string_view FileStepName(FileStep step) {
  switch (step) {
    case FileStep::kOpen:
      return "open";
    case FileStep::kStat:
      return "stat";
    case FileStep::kRead:
      return "read";
    case FileStep::kWrite:
      return "write";
    case FileStep::kTruncate:
      return "truncate";
    case FileStep::kSyncFile:
      return "sync";
    case FileStep::kClose:
      return "close";
    case FileStep::kCreate:
      return "create";
    case FileStep::kRemove:
      return "remove";
    case FileStep::kLink:
      return "link";
    case FileStep::kRename:
      return "rename";
    case FileStep::kRenameOver:
      return "rename over";
    case FileStep::kSyncDirectory:
      return "sync directory";
    case FileStep::kChangeMode:
      return "change mode";
  }
  // Reached only by a value outside the enumerators, since each of those returns above.
  return "?";
}

void SetFileStepHook(FileStepHook hook) { step_hook = hook; }

int BeforeFileStep(FileStep step, const std::string& linux_path) {
  if (!step_hook) return 0;
  int err = step_hook(step, linux_path);
  // Set so that a caller can treat a refused step like a failed system call; this function leaves
  // errno alone when the hook returns 0.
  if (err != 0) errno = err;
  return err;
}

}  // namespace platform
