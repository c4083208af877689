// A fresh program state for testing one processing step without the
// screens before it: the program's profile, the start-up tables, the error
// trap connected, the options, the output in the current directory, a
// cleared screen.
#ifndef TESTS_SUPPORT_PROGRAM_STATE_H_
#define TESTS_SUPPORT_PROGRAM_STATE_H_

#include <string_view>

#include "shell/profile.h"

namespace testing_support {

// Option k is the k-th character of `options`.
void StartProgramState(const shell::ProgramProfile& profile,
                       std::string_view options);

}  // namespace testing_support

#endif  // TESTS_SUPPORT_PROGRAM_STATE_H_
