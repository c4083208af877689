// Starting another program and waiting for it, the way a DOS program hands
// a command to the system: here without a shell, so no argument is ever
// read as shell syntax.
#ifndef PLATFORM_CHILD_PROCESS_H_
#define PLATFORM_CHILD_PROCESS_H_

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where `program` (a bare name) is found: first in the package's helper
// folder ../libexec/<package>/ beside the running program's folder, where
// an install puts QSORT, then in the running program's folder itself (the
// build tree keeps every program there), then along PATH. Empty when it is
// nowhere.
std::string FindProgram(std::string_view program);

// FindProgram as if the running program were in `own_directory` (ending in
// a slash; empty for none).
std::string FindProgramFrom(const std::string& own_directory,
                            std::string_view program);

// Runs `program` with `arguments` as its separate argument words, in the
// current directory, and waits for it to end. Its standard input and
// output are /dev/null, so it can neither take keys nor write over the
// screen; the first line it writes to standard error is given back in
// `error_line` (printable ASCII only), for the caller to show where it
// belongs. The screen is painted first, since the user waits meanwhile.
// The child holds a copy of the current directory's lock as descriptor 3.
// Returns its exit status, 128 + the signal that ended it, or -1 when it
// could not be started; `error_line` then says why, in the same form
// ("QSORT: program not found").
int RunProgram(std::string_view program,
               const std::vector<std::string>& arguments,
               std::string* error_line);

}  // namespace platform

#endif  // PLATFORM_CHILD_PROCESS_H_
