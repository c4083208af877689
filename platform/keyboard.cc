#include "platform/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include "platform/terminal.h"

namespace platform {
namespace {

KeySource key_source = nullptr;

// The programs poll for keys in a loop that also blinks the cursor; waiting
// a little for input when none is there keeps that loop from spinning.
void AwaitInput() {
  pollfd input = {STDIN_FILENO, POLLIN, 0};
  poll(&input, 1, 10);
}

}  // namespace

std::string PollKey() {
  if (key_source) return key_source();
  std::string key = TerminalPollKey();
  if (key.empty()) AwaitInput();
  return key;
}

void DiscardTypedKeys() {
  if (!key_source) TerminalDiscardInput();
}

void SetKeySource(KeySource source) { key_source = source; }

}  // namespace platform
