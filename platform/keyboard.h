// Where key presses come from: the terminal in real runs, a script in tests.
#ifndef PLATFORM_KEYBOARD_H_
#define PLATFORM_KEYBOARD_H_

#include <string>

namespace platform {

// The key text of the next waiting key without waiting: "" when none waits,
// one character for an ordinary key, "\0" + scan code for an extended key.
std::string PollKey();

// Forgets the keys typed ahead on the terminal, so that a question asked
// after a long run is answered by a key typed after it was shown. Keys of a
// replaced key source are its script and stay.
void DiscardTypedKeys();

using KeySource = std::string (*)();
// Replaces the key source; nullptr puts the terminal back.
void SetKeySource(KeySource source);

}  // namespace platform

#endif  // PLATFORM_KEYBOARD_H_
