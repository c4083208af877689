// DOS path texts such as "C:\MM\INDEX.MME", ".\RBRX.PRM" or "RECIPES\"
// resolved to Linux paths. The programs upper-case every path they keep, so
// each name is looked up without regard to the case of a to z: the exact
// spelling wins, else the first match in byte order. A DOS name is code
// page 437 text and a Linux name is mostly UTF-8: a name on disk matches
// when its own bytes do, or when it is UTF-8 whose characters are those of
// the DOS name ("\x9ANNICODE" finds "Ünnicode"). A name that matches
// nothing keeps the spelling the program gave it (a file about to be
// made), in UTF-8 where it holds characters beyond ASCII.
#ifndef PLATFORM_DOS_PATH_H_
#define PLATFORM_DOS_PATH_H_

#include <string>
#include <string_view>

namespace platform {

// Resolves `dos_path`. A leading "\" starts at the root of the file system;
// a drive letter X: maps to the directory named by the environment variable
// DOSDRIVE_X (like a DOS emulator's mount; a leading "~" in it stands for
// the home directory, as a shell would read it). Returns 0, or the DOS error
// code: 68 for a drive with no mapping, 64 for a malformed name. Reports
// nothing: callers decide.
int ResolveDosPath(std::string_view dos_path, std::string* linux_path);

// `path` with a leading "~" or "~/" read as the home directory, as a shell
// would: a drive mapping written in a profile file with quotes, or a line of
// a list of databases, reaches the program unexpanded.
std::string ExpandHome(std::string_view path);

// Why `dos_path` could not be resolved, for the error report: `error` is
// what ResolveDosPath returned for it.
std::string UnresolvedReason(std::string_view dos_path, int error);

// The directory part of a resolved path ("." when there is none).
std::string ParentDirectory(const std::string& linux_path);

// True when the directory exists (used to tell 53 from 76).
bool DirectoryExists(const std::string& linux_path);

}  // namespace platform

#endif  // PLATFORM_DOS_PATH_H_
