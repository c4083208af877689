// The entry of each program: command-line flags, the terminal, the run.
#ifndef SHELL_PROGRAM_ENTRY_H_
#define SHELL_PROGRAM_ENTRY_H_

#include "shell/profile.h"

namespace shell {

int ProgramMain(const ProgramProfile& profile, int argc, char** argv);

}  // namespace shell

#endif  // SHELL_PROGRAM_ENTRY_H_
