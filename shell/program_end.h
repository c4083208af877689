// The two ways a program run unwinds to its entry: the normal end (also the
// end after the error report) and the restart after the parameter file was
// rebuilt. Only RunProgram catches them, so tests can run a whole program
// in-process and look at what it left.
#ifndef SHELL_PROGRAM_END_H_
#define SHELL_PROGRAM_END_H_

namespace shell {

struct ProgramEnd {};
struct ProgramRestart {};

// Exit statuses of the programs.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitBadCommandLine = 2;

// What is printed from the cursor row on is the text the run ends with, the
// one a run without a screen passes on as lines.
void MarkClosingText();
// The run ends refused or failed (error report, backup limit, a damaged
// file): its exit status is 1.
void MarkRunFailed();

}  // namespace shell

#endif  // SHELL_PROGRAM_END_H_
