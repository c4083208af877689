// The directory steps of replacing a file so that no moment is without a
// complete copy of it, even when the program is killed or the machine loses
// power: hard links, renames that never replace, the one rename that does
// (atomically), and the syncs that put each step on the disk in order.
//
// Unlike the rest of the platform these calls report nothing: they return
// the DOS code of their failure (0 on success), because the replacement
// goes on past some failures and reports others itself.
#ifndef PLATFORM_ATOMIC_REPLACE_H_
#define PLATFORM_ATOMIC_REPLACE_H_

#include <cstdint>
#include <string_view>

namespace platform {

// Called before every step below that changes a directory or forces data
// to the disk, so a test can stop a program between any two of them.
using FileStepHook = void (*)();
void SetFileStepHook(FileStepHook hook);

// The length of a regular file, or -1 when there is none of that name.
int64_t FileSize(std::string_view dos_path);

// Creates an empty file; an existing one of that name is a failure (58).
int CreateEmptyFile(std::string_view dos_path);
int RemoveFile(std::string_view dos_path);

// Never replaces an existing target (58).
int RenameNoReplace(std::string_view from_dos_path,
                    std::string_view to_dos_path);

enum class LinkOutcome {
  kLinked,
  kNoLinks,  // the file system has no hard links; nothing was done
  kFailed,   // anything else, an existing target included
};
// Gives the file `from` a second name; never replaces an existing target.
LinkOutcome HardLink(std::string_view from_dos_path,
                     std::string_view to_dos_path);

// Puts `from` in the place of `to` in one atomic step: at every moment the
// name `to` stands for either the old file or the new one.
int RenameOver(std::string_view from_dos_path, std::string_view to_dos_path);

// Forces the contents of a file to the disk.
int SyncFile(std::string_view dos_path);
// Forces the directory holding `dos_path` (its names) to the disk.
int SyncDirectoryOf(std::string_view dos_path);

}  // namespace platform

#endif  // PLATFORM_ATOMIC_REPLACE_H_
