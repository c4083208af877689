// The end of every run: the run frame that saves the parameters and runs
// the program's processing, and the elapsed-time exit.
#ifndef SHELL_RUN_FRAME_H_
#define SHELL_RUN_FRAME_H_

#include <string>
#include <string_view>

namespace shell {

[[noreturn]] void RunFrame();
// Prints the active time and ends the program; a non-empty `below` follows
// it (what the error report names as the failure's cause), wrapped at a
// blank or a backslash onto the rows down to row 22 and cut there.
[[noreturn]] void ElapsedTimeExit(std::string_view below = {});

// The lines after " has been active for": hours, minutes and seconds of a
// run that lasted `seconds` whole seconds.
std::string ElapsedTimeText(long seconds);

}  // namespace shell

#endif  // SHELL_RUN_FRAME_H_
