// The databases and the output folder given on the command line
// (--databases FILE, --output DIR): one list for the whole suite, kept as
// a plain UTF-8 text file, that the path screen starts from in place of the
// parameter file's paths. Each line becomes the directory text the path
// screen would have stored for it, and is checked as the path screen checks
// it, before the program starts; a line that fails is refused by its number.
#ifndef SHELL_LISTED_PATHS_H_
#define SHELL_LISTED_PATHS_H_

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "shell/profile.h"

namespace shell {

struct ListedPath {
  std::string text;     // as the grid holds it: DOS form, upper case, "\" end
  std::string written;  // as the line or the option has it, for messages
  int line = 0;         // in the list file; 0 for --output
};

struct ListedPaths {
  std::string list_file;  // as given; empty without --databases
  std::vector<ListedPath> databases;
  std::optional<ListedPath> output;
};

// Reads the list file (empty: none) and the output folder (empty: none).
// Needs the program's state (ResetState). On a fault writes one line for
// each bad line to `err` and returns false.
bool ReadListedPaths(const std::string& list_file,
                     const std::string& output_folder, ListedPaths* paths,
                     FILE* err);

// The path screen's checks on each listed path, in list order, as if each
// were typed in turn; one line on `err` for each refused one. Needs the
// program's state.
bool CheckListedPaths(const ListedPaths& paths, FILE* err);

// Reads and checks the paths for `profile`, and keeps them for every start
// of the program (also the one after a parameter-file recovery). False, with
// the refusals on `err`, when any is refused.
bool PrepareListedPaths(const ProgramProfile& profile,
                        const std::string& list_file,
                        const std::string& output_folder, FILE* err);
void ForgetListedPaths();

// Start-up, after the parameter file is loaded: the kept paths take the
// place of its PathGrid and OutputPath.
void ApplyListedPaths();

}  // namespace shell

#endif  // SHELL_LISTED_PATHS_H_
