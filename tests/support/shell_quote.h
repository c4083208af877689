// Quoting for sh, for the tests that hand a command line to a shell (tmux
// sessions, install checks).
#ifndef TESTS_SUPPORT_SHELL_QUOTE_H_
#define TESTS_SUPPORT_SHELL_QUOTE_H_

#include <string>

namespace testing_support {

// `text` as one word for sh: in single quotes, each ' written as '\''.
std::string Quote(const std::string& text);

}  // namespace testing_support

#endif  // TESTS_SUPPORT_SHELL_QUOTE_H_
