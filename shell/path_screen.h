// The database path screen, where the user lists the database directories
// and the output directory.
#ifndef SHELL_PATH_SCREEN_H_
#define SHELL_PATH_SCREEN_H_

namespace shell {

// Leaves only to the parameter screen or the run frame.
[[noreturn]] void PathScreen();

}  // namespace shell

#endif  // SHELL_PATH_SCREEN_H_
