// Helpers for the install tests: running commands as a user would type
// them, installing this build tree, and listing what an install left.
#ifndef TESTS_INSTALL_INSTALLED_TREE_H_
#define TESTS_INSTALL_INSTALLED_TREE_H_

#include <string>
#include <vector>

#include "tests/support/shell_quote.h"

namespace install_testing {

struct CommandResult {
  int status = -1;  // the exit status, or -1 when the command did not exit
  std::string out;
  std::string err;
};

// Runs `command` with sh, keeping its standard output and error apart.
CommandResult RunShell(const std::string& command);

using testing_support::Quote;

// True when `program` is found on PATH.
bool HaveTool(const std::string& program);

// `cmake --install` of the build tree under test into `prefix`, with
// DESTDIR set when `destdir` is not empty.
CommandResult InstallBuild(const std::string& prefix,
                           const std::string& destdir = "");

// Every file below `root` as its path relative to `root`, sorted; a
// symbolic link is shown as "path -> target". Directories are not listed.
std::vector<std::string> ListTree(const std::string& root);

// What an install puts below its prefix, in the form of ListTree; the
// Debian package also carries its lintian overrides.
std::vector<std::string> ExpectedTree(const std::string& under = "",
                                      bool debian_package = false);

// The whole content of `file`; empty when it cannot be read.
std::string ReadFile(const std::string& file);

// The content of the gzip file `file`, through gzip -dc.
std::string Gunzip(const std::string& file);

// The tree below `root` measured the way dpkg-gencontrol fills in the
// Installed-Size field: each file and symbolic link rounded up to whole
// KiB by its own size, every other entry one KiB.
long long InstalledSizeKiB(const std::string& root);

// The name of the package, its libexec folder below the prefix, and its
// document folder below the prefix.
inline constexpr char kPackage[] = "mealmaster-utils";
inline constexpr char kLibexecDir[] = "libexec/mealmaster-utils";
inline constexpr char kDocDir[] = "share/doc/mealmaster-utils";

}  // namespace install_testing

#endif  // TESTS_INSTALL_INSTALLED_TREE_H_
