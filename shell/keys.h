// Key texts, their codes and the one table both editing screens look keys
// up in.
#ifndef SHELL_KEYS_H_
#define SHELL_KEYS_H_

#include <string>
#include <string_view>

namespace shell {

// Positions of the KeyCodeTable that the screens act on.
enum KeyPosition {
  kKeyEsc = 0,
  kKeyBackspace = 1,
  kKeyF1 = 11,
  kKeyF3 = 13,
  kKeyF5 = 15,
  kKeyF9 = 19,
  kKeyPageUp = 21,
  kKeyPageDown = 22,
  kKeyHome = 27,
  kKeyEnd = 28,
  kKeyY = 29,
  kKeyN = 30,
  kKeyEnter = 31,
  kKeyShiftTab = 32,
  kKeyInsert = 33,
  kKeyDelete = 34,
  kKeyNone = 35,
};

void BuildKeyCodeTable();

// Waits for one key, blinking the input cursor meanwhile; upper-cased.
std::string ReadKey();
// Waits for one key without blinking and without upper-casing.
std::string WaitForKey();

// The code of the last character of the key text, upper-cased.
int KeyCode(std::string_view key);
// The first table position holding that code, 35 when none does.
int KeyIndex(std::string_view key);

// The "previous" keys (positions 2 to 5, 23, 25, 32) and the "next" keys
// (6 to 10, 24, 26).
bool IsPreviousKey(int index);
bool IsNextKey(int index);

}  // namespace shell

#endif  // SHELL_KEYS_H_
