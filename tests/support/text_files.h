// The text files of the tests: CR LF lines both ways, and parameter files
// as the programs read them.
#ifndef TESTS_SUPPORT_TEXT_FILES_H_
#define TESTS_SUPPORT_TEXT_FILES_H_

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// A file image of `lines`, each ended by CR LF.
template <typename Lines>
std::string CrLfText(const Lines& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// The lines of a CR LF file without their line ends; a test failure when
// text follows the last CR LF.
std::vector<std::string> CrLfLines(const std::string& text);

// The text of a parameter file: the option lines, the OutputPath and the
// PathGrid entries given, the rest of the 90 entries empty; CR LF after
// every line.
std::string ParameterFileText(const std::vector<std::string>& options,
                              const std::string& output,
                              const std::vector<std::string>& entries);

// Option lines of one letter each, from switches written as "NYNNNN".
std::vector<std::string> SwitchOptions(std::string_view switches);

}  // namespace testing_support

#endif  // TESTS_SUPPORT_TEXT_FILES_H_
