// Where key presses come from: the terminal in real runs, a script in tests.
#ifndef PLATFORM_KEYBOARD_H_
#define PLATFORM_KEYBOARD_H_

#include <string>

namespace platform {

// The key text of the next waiting key without waiting: "" when none waits,
// one character for an ordinary key, "\0" + scan code for an extended key.
std::string PollKey();

using KeySource = std::string (*)();
// Replaces the key source; nullptr puts the terminal back.
void SetKeySource(KeySource source);

}  // namespace platform

#endif  // PLATFORM_KEYBOARD_H_
