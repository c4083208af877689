// The one place failures go. A failure inside a path check is swallowed
// (the check shows it as a mark), a read past the end of the parameter file
// while loading it rebuilds the file and restarts, anything else ends the
// program with the error report.
#ifndef SHELL_ERROR_TRAP_H_
#define SHELL_ERROR_TRAP_H_

#include <string>
#include <string_view>

namespace shell {

// Builds the ErrorMessageTable and checks the end marker of its list.
void BuildErrorMessageTable();
std::string_view ErrorMessage(int code);

// Connects the platform's failure reports to ErrorTrap.
void InstallErrorTrap();
void ErrorTrap(int code);

// A line for the next error report that says what was being worked on and
// why, shown below the report's own lines.
void NoteErrorDetail(std::string detail);

// Shows the report for ErrorCode and the section it came from; never
// returns.
[[noreturn]] void ErrorReport(int section);

}  // namespace shell

#endif  // SHELL_ERROR_TRAP_H_
