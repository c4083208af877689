/*
 * Sends one BEL byte by an unbuffered write whose failure is ignored.
 */
#include "platform/beep.h"

#include <unistd.h>

namespace platform {

void Beep() {
  if (isatty(STDERR_FILENO)) {
    [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, "\a", 1);
  }
}

}  // namespace platform
