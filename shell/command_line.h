// The command line of the three programs: what to do, read the GNU way
// (options in any order, "--" ends them, --help and --version win where
// they stand), and the one-line complaint about a bad one.
#ifndef SHELL_COMMAND_LINE_H_
#define SHELL_COMMAND_LINE_H_

#include <cstdio>
#include <string>
#include <vector>

#include "shell/profile.h"

namespace shell {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kBackups, kRestore };
  Action action = Action::kRun;
  bool batch = false;
  bool dry_run = false;
  bool force = false;       // --restore of bytes that do not look like an index
  int keep_backups = 0;     // --keep-backups N (1 to 10), 0 when not given
  bool json = false;        // --json: the summary as JSON (only with --batch)
  std::string path;         // --backups, --restore
  std::string backup_name;  // --restore

  // Where the program runs and what it runs on: -C DIR (each one taken
  // from where the one before led), --databases FILE, --output DIR.
  std::vector<std::string> directories;
  std::string databases_file;
  std::string output_folder;
};

// Fills *line from the arguments. On a bad command line prints one line
// saying what is wrong and "Try 'RBRX --help'." to `err` and returns
// false.
bool ParseCommandLine(const ProgramProfile& profile, int argc,
                      const char* const* argv, CommandLine* line, FILE* err);

}  // namespace shell

#endif  // SHELL_COMMAND_LINE_H_
