#include "shell/path_screen.h"

#include "shell/run_frame.h"

namespace shell {

// The screens come next; until then a run goes straight to the run frame.
void PathScreen() { RunFrame(); }

}  // namespace shell
