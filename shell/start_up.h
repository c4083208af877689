// The start of every run: the fixed order of start-up steps, the title
// screen and the hand-over to the path screen.
#ifndef SHELL_START_UP_H_
#define SHELL_START_UP_H_

#include "shell/profile.h"

namespace shell {

// Performs the start-up steps and goes on into the screens; leaves only by
// unwinding (ProgramEnd or ProgramRestart).
[[noreturn]] void StartUp(const ProgramProfile& profile);

void TitleScreen();

// Runs the program until it ends, restarting after a parameter-file
// recovery. Returns the exit status.
int RunProgram(const ProgramProfile& profile);

}  // namespace shell

#endif  // SHELL_START_UP_H_
