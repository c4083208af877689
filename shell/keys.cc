/*
 * Polls for a key text and turns it into a position in the shared table of key codes, by which a
 * key counts as a step back or forward. BuildKeyCodeTable must have filled that table before
 * KeyIndex searches it.
 */
#include "shell/keys.h"

#include "platform/ascii.h"
#include "platform/keyboard.h"
#include "shell/furniture.h"
#include "shell/progress_figures.h"
#include "shell/state.h"

namespace shell {
namespace {

constexpr int16_t kCodes[kKeyCodeCount] = {
    27, 8,  75, 72, 52, 56, 9,  77, 80, 54, 50, 59, 60, 61, 62, 63, 64, 65,
    66, 67, 68, 73, 81, 72, 80, 75, 77, 71, 79, 89, 78, 13, 15, 82, 83};

}  // namespace

void BuildKeyCodeTable() {
  for (int i = 0; i < kKeyCodeCount; ++i) State().key_codes[i] = kCodes[i];
}

std::string ReadKey() {
  ShowProgress();
  std::string key;
  while (key.empty()) {
    key = platform::PollKey();
    BlinkCursor();
  }
  return platform::AsciiUpper(key);
}

std::string WaitForKey() {
  ShowProgress();
  std::string key;
  while (key.empty()) key = platform::PollKey();
  return key;
}

int KeyCode(std::string_view key) {
  // No table entry is 0, so an empty text ends as kKeyNone.
  if (key.empty()) return 0;
  unsigned char c = static_cast<unsigned char>(key.back());
  return static_cast<unsigned char>(platform::AsciiUpper(static_cast<char>(c)));
}

int KeyIndex(std::string_view key) {
  int code = KeyCode(key);
  // The first match wins: code 72 stands at positions 3 and 23, so "h", upper-cased to 72, gives
  // 3.
  for (int i = 0; i < kKeyCodeCount; ++i) {
    if (State().key_codes[i] == code) return i;
  }
  return kKeyNone;
}

bool IsPreviousKey(int index) {
  return (index >= 2 && index <= 5) || index == 23 || index == 25 ||
         index == 32;
}

bool IsNextKey(int index) {
  return (index >= 6 && index <= 10) || index == 24 || index == 26;
}

}  // namespace shell
