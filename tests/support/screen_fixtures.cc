#include "tests/support/screen_fixtures.h"

#include <cstdio>
#include <cstdlib>

#include "platform/screen.h"

namespace testing_support {

std::string ParameterFileText(const std::vector<std::string>& options,
                              const std::string& output,
                              const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& option : options) text += option + "\r\n";
  text += output + "\r\n";
  for (size_t k = 0; k < 90; ++k) {
    text += (k < entries.size() ? entries[k] : "") + "\r\n";
  }
  return text;
}

std::vector<std::string> FileLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string TwoRecordIndex() { return std::string(2 * 634, ' '); }

ScopedDrive::ScopedDrive(char letter, const std::string& directory)
    : name_(std::string("DOSDRIVE_") + letter) {
  setenv(name_.c_str(), directory.c_str(), 1);
}

ScopedDrive::~ScopedDrive() { unsetenv(name_.c_str()); }

void PutProgramsOnPath() {
  const char* bin = std::getenv("MM_BIN_DIR");
  if (bin == nullptr) return;
  const char* path = std::getenv("PATH");
  setenv("PATH", (std::string(bin) + ":" + (path ? path : "")).c_str(), 1);
}

std::vector<std::string> MakeDatabases(const ScratchDirectory& dir, int count) {
  std::vector<std::string> paths;
  for (int k = 1; k <= count; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "D%02d", k);
    dir.Write(std::string(name) + "/INDEX.MME", TwoRecordIndex());
    paths.push_back(std::string("X:\\") + name + "\\");
  }
  return paths;
}

std::string RowPart(int row, int column, int length) {
  return platform::RowText(row).substr(column - 1, length);
}

int Foreground(int row, int column) { return platform::CellAt(row, column).fg; }

}  // namespace testing_support
