/*
 * Prepares what the screen tests need around a program, through environment variables and scratch
 * files, and reads back parts of the platform's screen. The paths from MakeDatabases resolve only
 * while a ScopedDrive for X is alive.
 */
#include "tests/support/screen_fixtures.h"

#include <cstdio>
#include <cstdlib>

#include "platform/screen.h"
#include "tools/record_layout.h"

namespace testing_support {

std::string TwoRecordIndex() {
  return std::string(2 * tools::kRecordSize, ' ');
}

ScopedDrive::ScopedDrive(char letter, const std::string& directory)
    : name_(std::string("DOSDRIVE_") + letter) {
  setenv(name_.c_str(), directory.c_str(), 1);
}

ScopedDrive::~ScopedDrive() { unsetenv(name_.c_str()); }

void PutProgramsOnPath() {
  const char* bin = std::getenv("MM_BIN_DIR");
  if (bin == nullptr) return;
  const char* path = std::getenv("PATH");
  // With PATH unset, the folder is followed by an empty entry.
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
  // Columns count from 1 and string positions from 0.
  return platform::RowText(row).substr(column - 1, length);
}

int Foreground(int row, int column) { return platform::CellAt(row, column).fg; }

}  // namespace testing_support
