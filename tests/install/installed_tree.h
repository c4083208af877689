// Helpers for the install tests: running commands as a user would type
// them, installing this build tree, and listing what an install left.
#ifndef TESTS_INSTALL_INSTALLED_TREE_H_
#define TESTS_INSTALL_INSTALLED_TREE_H_

#include <string>
#include <vector>

namespace install_testing {

struct CommandResult {
  int status = -1;  // the exit status, or -1 when the command did not exit
  std::string out;
  std::string err;
};

// Runs `command` with sh, keeping its standard output and error apart.
CommandResult RunShell(const std::string& command);

// `text` quoted for sh.
std::string Quote(const std::string& text);

// True when `program` is found on PATH.
bool HaveTool(const std::string& program);

// `cmake --install` of the build tree under test into `prefix`, with
// DESTDIR set when `destdir` is not empty.
CommandResult InstallBuild(const std::string& prefix,
                           const std::string& destdir = "");

// Every file below `root` as its path relative to `root`, sorted; a
// symbolic link is shown as "path -> target". Directories are not listed.
std::vector<std::string> ListTree(const std::string& root);

// What an install puts below its prefix, in the form of ListTree.
std::vector<std::string> ExpectedTree(const std::string& under = "");

}  // namespace install_testing

#endif  // TESTS_INSTALL_INSTALLED_TREE_H_
