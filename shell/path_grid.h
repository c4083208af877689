// The model under the path screen: checking a directory, storing the field
// being edited, and the moves, paging, gap closing and inserting of the
// PathGrid. Checks and stores print their notes, marks and field texts on
// the path screen at the positions it draws them.
#ifndef SHELL_PATH_GRID_H_
#define SHELL_PATH_GRID_H_

#include <string>

#include "shell/state.h"

namespace shell {

// What the path screen does after an operation: go on editing, or draw
// itself anew from the state.
enum class Outcome { kContinue, kRedraw };

// Where the OutputPath text starts: one blank column after its label.
int OutputColumn();
// "Output from " + LongName + ":".
std::string OutputLabel();

// The field of the current window: its screen row, first column and the
// number of columns it is blanked over.
int PathFieldRow();
int PathFieldColumn();
int PathFieldWidth();

// How many characters can be typed into the field of `window`: typing stops
// short of column 75, where the closing backslash may still go.
int TypedPathRoom(Window window);

// The database entry under the cursor.
std::string& CurrentEntry();

// Each sets PathErrorFlag; in verbose CheckMode they print their note or
// error mark from the cursor.
void CheckOutputPath();
void CheckPath(int page, int row);

// Stores the EditBuffer into the current field and checks it.
void CommitField();

Outcome CompactGrid();
Outcome InsertEntry();
Outcome MovePrevious();
Outcome MoveNext();
Outcome PagePrevious();
Outcome PageNext();

}  // namespace shell

#endif  // SHELL_PATH_GRID_H_
