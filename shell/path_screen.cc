#include "shell/path_screen.h"

#include "shell/keys.h"
#include "shell/run_frame.h"
#include "shell/state.h"

namespace shell {

// Until the editing screens are built, F5 and Enter lead through to the run
// and Esc aborts, the way the finished screens do with valid paths.
void PathScreen() {
  for (;;) {
    int key = KeyIndex(ReadKey());
    if (key == kKeyEsc) {
      State().abort_flag = 1;
      RunFrame();
    }
    if (key == kKeyF5) break;
  }
  for (;;) {
    int key = KeyIndex(ReadKey());
    if (key == kKeyEsc) State().abort_flag = 1;
    if (key == kKeyEsc || key == kKeyEnter) RunFrame();
  }
}

}  // namespace shell
