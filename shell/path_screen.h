// The database path screen, where the user lists the database directories
// and the output directory. Each directory is checked when its field is
// left; F5 goes on to the parameter screen only when all of them pass.
#ifndef SHELL_PATH_SCREEN_H_
#define SHELL_PATH_SCREEN_H_

namespace shell {

// Leaves only to the run frame; the parameter screen returns here.
[[noreturn]] void PathScreen();

// Row 25: the keys of the screen, F3 naming the window it switches to.
void PathLegend();

void PathHelpPage();

}  // namespace shell

#endif  // SHELL_PATH_SCREEN_H_
