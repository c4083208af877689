/*
 * Runs shell commands with their output captured, and turns directory trees into sorted text lines
 * so that a real install can be compared with the expected one by plain equality. Gunzip, HaveTool
 * and InstallBuild all go through RunShell, which passes its command to sh as it stands, so
 * callers quote each path. ListTree and ExpectedTree have to keep the same line form and the same
 * order.
 */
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

std::string ReadFile(const std::string& file) { return ReadWhole(file); }

std::string Gunzip(const std::string& file) {
  // The exit status is dropped, so a failed gzip shows only as empty or incomplete text.
  return RunShell("gzip -dc " + Quote(file)).out;
}

long long InstalledSizeKiB(const std::string& root) {
  long long kib = 0;
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, error), end;
       !error && it != end; it.increment(error)) {
    // Links are tested first because is_regular_file follows them and would count the target's
    // size. Adding 1023 rounds up: 1025 bytes give 2 KiB, an empty file 0.
    if (it->is_symlink()) {
      kib += (static_cast<long long>(
                  fs::read_symlink(it->path()).string().size()) +
              1023) /
             1024;
    } else if (it->is_regular_file()) {
      kib += (static_cast<long long>(it->file_size()) + 1023) / 1024;
    } else {
      kib += 1;
    }
  }
  return kib;
}

CommandResult RunShell(const std::string& command) {
  std::string pattern =
      (fs::temp_directory_path() / "mminstall-run-XXXXXX").string();
  CommandResult result;
  // mkdtemp fills in the X's in place; on failure the status stays -1 and both texts empty.
  if (!mkdtemp(pattern.data())) return result;
  const fs::path dir = pattern;
  // The parentheses make the redirections cover a whole pipeline or list, and /dev/null gives a
  // command that reads input end of file instead of a wait.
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
    // Tested before is_directory, which follows links and would drop a link to a folder.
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

std::vector<std::string> ExpectedTree(const std::string& under,
                                      bool debian_package) {
  const std::string man1 = under + "share/man/man1/";
  const std::string doc = under + kDocDir + "/";
  std::vector<std::string> entries = {
      under + kLibexecDir + "/QSORT", man1 + "mm-qsort.1.gz",
      doc + "README.md.gz",           doc + "RELIABILITY.md.gz",
      doc + "changelog.gz",           doc + "copyright",
  };
  for (std::string program : {"RBRX", "ORDL", "TWNL"}) {
    std::string lower = program;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c - 'A' + 'a'; });
    entries.push_back(under + "bin/" + program);
    // Link targets are bare names, as in "bin/rbrx -> RBRX", so they hold under any prefix.
    entries.push_back(under + "bin/" + lower + " -> " + program);
    entries.push_back(man1 + lower + ".1.gz");
    entries.push_back(man1 + program + ".1.gz -> " + lower + ".1.gz");
  }
  if (debian_package) {
    entries.push_back(under + "share/lintian/overrides/" + kPackage);
  }
  // Entries were added program by program; ListTree's order is needed for the comparison.
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace install_testing
