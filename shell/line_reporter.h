// The sink of a run without a screen (--batch): a line on standard error
// when each database starts and ends, a live percentage on one line while
// standard error is a terminal, and at the end the text the run's last
// screen ends with (the closing lines, the error report, the backup-limit
// message) as plain UTF-8 lines.
#ifndef SHELL_LINE_REPORTER_H_
#define SHELL_LINE_REPORTER_H_

#include <cstdio>
#include <string>

namespace shell {

// Starts watching the run; progress goes to `err`.
void StartLineReporter(FILE* err);
void StopLineReporter();

// "Database File 3 C:\MM\" while a database is being worked on, else "".
const std::string& CurrentDatabase();

// Rows `first` to `last` of the screen, blanks at their ends and blank
// rows before and after the text left out, in UTF-8.
void WriteScreenLines(int first, int last, FILE* out);

// The text the run ended with: from the row it was marked to start on to
// the last line printed.
void WriteClosingText(FILE* out);

}  // namespace shell

#endif  // SHELL_LINE_REPORTER_H_
