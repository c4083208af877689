// The directory steps of replacing a file so that no moment is without a
// complete copy of it, even when the program is killed or the machine loses
// power: hard links, copies, renames that never replace, the one rename
// that does (atomically), and the syncs that put each step on the disk in
// order. Each call is a named step of platform/file_step.h.
//
// Unlike the rest of the platform these calls report nothing: they return
// the DOS code of their failure (0 on success), because the replacement
// undoes its own part-made steps before it reports the first failure.
#ifndef PLATFORM_ATOMIC_REPLACE_H_
#define PLATFORM_ATOMIC_REPLACE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The length of a regular file, or -1 when there is none of that name.
int64_t FileSize(std::string_view dos_path);
// The same, but a failure to look other than a missing name (a device
// error, a folder that may not be read) comes back as its code.
int LookUpFile(std::string_view dos_path, int64_t* size);
// Whether both names stand for one file (one is a hard link of the other);
// a name that is not there is no other name. Returns a failure's code.
int SameFile(std::string_view dos_path, std::string_view other_dos_path,
             bool* same);

// Creates an empty file; an existing one of that name is a failure (58).
int CreateEmptyFile(std::string_view dos_path);
int RemoveFile(std::string_view dos_path);

// Never replaces an existing target (58).
int RenameNoReplace(std::string_view from_dos_path,
                    std::string_view to_dos_path);

enum class LinkOutcome {
  kLinked,
  kNoLinks,  // the file system gives no hard links here; nothing was done
  kFailed,   // anything else, an existing target included
};
// Gives the file `from` a second name; never replaces an existing target.
// `code` receives the failure's code.
LinkOutcome HardLink(std::string_view from_dos_path,
                     std::string_view to_dos_path, int* code = nullptr);

// Copies `from` to the new file `to` (never replacing one), with the mode
// and group of `from`, and forces the copy to the disk. A copy that fails
// half way is removed again.
int CopyFileSynced(std::string_view from_dos_path,
                   std::string_view to_dos_path);

// Gives `dos_path` the permission bits of `model_dos_path`, and its owner
// and group where the user may set them (root may set any). A file system
// without modes is no failure.
int KeepModeOf(std::string_view model_dos_path, std::string_view dos_path);

// Puts `from` in the place of `to` in one atomic step: at every moment the
// name `to` stands for either the old file or the new one.
int RenameOver(std::string_view from_dos_path, std::string_view to_dos_path);

// Forces the contents of a file to the disk.
int SyncFile(std::string_view dos_path);
// Forces the directory holding `dos_path` (its names) to the disk.
int SyncDirectoryOf(std::string_view dos_path);

// The folder, as a DOS directory text ending in "\", that holds the file
// `dos_path` names: its own folder, or for a symbolic link the folder of
// the file the link leads to, so a replacement there keeps the link
// pointing at the live file. A link to a file of another name is refused
// (75). Returns the failure's code, 0 on success.
int FolderOfFile(std::string_view dos_directory, std::string_view name,
                 std::string* folder);

}  // namespace platform

#endif  // PLATFORM_ATOMIC_REPLACE_H_
