// The two ways a program run unwinds to its entry: the normal end (also the
// end after the error report) and the restart after the parameter file was
// rebuilt. Only RunProgram catches them, so tests can run a whole program
// in-process and look at what it left.
#ifndef SHELL_PROGRAM_END_H_
#define SHELL_PROGRAM_END_H_

namespace shell {

struct ProgramEnd {};
struct ProgramRestart {};

}  // namespace shell

#endif  // SHELL_PROGRAM_END_H_
