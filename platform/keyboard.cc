#include "platform/keyboard.h"

#include "platform/terminal.h"

namespace platform {
namespace {
KeySource key_source = nullptr;
}  // namespace

std::string PollKey() { return key_source ? key_source() : TerminalPollKey(); }

void SetKeySource(KeySource source) { key_source = source; }

}  // namespace platform
