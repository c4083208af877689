// The end of every run: the run frame that saves the parameters and runs
// the program's processing, and the elapsed-time exit.
#ifndef SHELL_RUN_FRAME_H_
#define SHELL_RUN_FRAME_H_

#include <string>

namespace shell {

[[noreturn]] void RunFrame();
[[noreturn]] void ElapsedTimeExit();

// The lines after " has been active for": hours, minutes and seconds of a
// run that lasted `seconds` whole seconds.
std::string ElapsedTimeText(long seconds);

}  // namespace shell

#endif  // SHELL_RUN_FRAME_H_
