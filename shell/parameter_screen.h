// The parameter screen: the program's options as a column of labelled
// fields, set with Y and N, one help page per field, Enter to start.
#ifndef SHELL_PARAMETER_SCREEN_H_
#define SHELL_PARAMETER_SCREEN_H_

namespace shell {

// Returns when the user goes back to the path screen (F5); Enter and Esc
// leave to the run frame.
void ParameterScreen();

// Move CurrentField with wrap-around, restoring the value that the
// blinking cursor may have hidden.
void NextField();
void PreviousField();

void FieldHelpPage(int k);

// Prints ParameterSet(k) at its place; a character list always stands in
// the highlight colours.
void DrawFieldValue(int k);

}  // namespace shell

#endif  // SHELL_PARAMETER_SCREEN_H_
