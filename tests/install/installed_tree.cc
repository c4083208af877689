#include "tests/install/installed_tree.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace install_testing {
namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

CommandResult RunShell(const std::string& command) {
  std::string pattern =
      (fs::temp_directory_path() / "mminstall-run-XXXXXX").string();
  CommandResult result;
  if (!mkdtemp(pattern.data())) return result;
  const fs::path dir = pattern;
  const std::string line = "( " + command + " ) >" +
                           Quote((dir / "out").string()) + " 2>" +
                           Quote((dir / "err").string()) + " </dev/null";
  const int status = std::system(line.c_str());
  if (status != -1 && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.out = ReadWhole(dir / "out");
  result.err = ReadWhole(dir / "err");
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return result;
}

bool HaveTool(const std::string& program) {
  return RunShell("command -v " + Quote(program)).status == 0;
}

CommandResult InstallBuild(const std::string& prefix,
                           const std::string& destdir) {
  std::string command;
  if (!destdir.empty()) command = "DESTDIR=" + Quote(destdir) + " ";
  command += Quote(MM_CMAKE_COMMAND) + " --install " + Quote(MM_BUILD_DIR) +
             " --prefix " + Quote(prefix);
  return RunShell(command);
}

std::vector<std::string> ListTree(const std::string& root) {
  std::vector<std::string> entries;
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, error), end;
       !error && it != end; it.increment(error)) {
    // Lexical, so that a link is named by its own path, not its target's.
    const fs::path relative = it->path().lexically_relative(root);
    if (it->is_symlink()) {
      entries.push_back(relative.string() + " -> " +
                        fs::read_symlink(it->path()).string());
    } else if (!it->is_directory()) {
      entries.push_back(relative.string());
    }
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::vector<std::string> ExpectedTree(const std::string& under) {
  std::vector<std::string> entries;
  for (std::string program : {"RBRX", "ORDL", "TWNL", "QSORT"}) {
    std::string lower = program;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c - 'A' + 'a'; });
    entries.push_back(under + "bin/" + program);
    entries.push_back(under + "bin/" + lower + " -> " + program);
    entries.push_back(under + "share/man/man1/" + lower + ".1");
    entries.push_back(under + "share/man/man1/" + program + ".1 -> " + lower +
                      ".1");
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace install_testing
