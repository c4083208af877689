// The edit loop of the path screen and what each key does there.
#ifndef SHELL_PATH_EDIT_H_
#define SHELL_PATH_EDIT_H_

namespace shell {

enum class EditEnd { kRedraw, kParameters };

// Reads and acts on keys until the screen must be drawn anew or F5 found
// every path valid. Esc leaves to the run frame.
EditEnd PathEditLoop();

}  // namespace shell

#endif  // SHELL_PATH_EDIT_H_
