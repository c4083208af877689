/*
 * Notes in the shared ShellState where the closing text starts and whether the run failed.
 */
#include "shell/program_end.h"

#include "platform/screen.h"
#include "shell/state.h"

namespace shell {

void MarkClosingText() { State().closing_row = platform::TheScreen().row; }

void MarkRunFailed() { State().exit_status = kExitFailed; }

}  // namespace shell
