// The entry of each program: the command line, then a run on the terminal,
// a run without one (--batch), or a command on a database's backups.
#ifndef SHELL_PROGRAM_ENTRY_H_
#define SHELL_PROGRAM_ENTRY_H_

#include <string>

#include "shell/profile.h"

namespace shell {

int ProgramMain(const ProgramProfile& profile, int argc, char** argv);

// The text of --help.
std::string UsageTextFor(const ProgramProfile& profile);

}  // namespace shell

#endif  // SHELL_PROGRAM_ENTRY_H_
