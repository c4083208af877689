/*
 * Splits CR LF text into lines and builds parameter files from option lines, keeping no state
 * between calls.
 */
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

namespace testing_support {

std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  // start now stands just past the last CR LF: "a\r\nb" leaves it at 3 of 4 and fails here, yet
  // the lines found are still returned.
  EXPECT_EQ(start, text.size())
      << "text after the last CR LF: " << text.substr(start);
  return lines;
}

std::string ParameterFileText(const std::vector<std::string>& options,
                              const std::string& output,
                              const std::vector<std::string>& entries) {
  std::string text = CrLfText(options);
  text += output + "\r\n";
  // Entries past the 90th are left out.
  for (size_t k = 0; k < 90; ++k) {
    text += (k < entries.size() ? entries[k] : "") + "\r\n";
  }
  return text;
}

std::vector<std::string> SwitchOptions(std::string_view switches) {
  std::vector<std::string> options;
  for (char letter : switches) options.emplace_back(1, letter);
  return options;
}

}  // namespace testing_support
