// Small fixtures for the screen tests: recipe database folders, a drive
// letter mapped onto a test folder and the programs on PATH.
#ifndef TESTS_SUPPORT_SCREEN_FIXTURES_H_
#define TESTS_SUPPORT_SCREEN_FIXTURES_H_

#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/text_files.h"

namespace testing_support {

// An INDEX.MME of a header and one recipe record.
std::string TwoRecordIndex();

// Maps drive `letter` onto `directory` (DOSDRIVE_X) while the object lives.
class ScopedDrive {
 public:
  ScopedDrive(char letter, const std::string& directory);
  ~ScopedDrive();
  ScopedDrive(const ScopedDrive&) = delete;
  ScopedDrive& operator=(const ScopedDrive&) = delete;

 private:
  std::string name_;
};

// Puts the build's program folder (MM_BIN_DIR, set by ctest) first on PATH,
// where ORDL and TWNL look for QSORT after their own folder.
void PutProgramsOnPath();

// Makes `count` folders D01, D02, ... in `dir`, each holding a recipe
// index, and returns their DOS paths on drive X (mapped by the caller).
std::vector<std::string> MakeDatabases(const ScratchDirectory& dir, int count);

// `length` characters of screen row `row` from column `column`.
std::string RowPart(int row, int column, int length);

// The foreground colour number of a cell (15 highlight, 31 blinking
// highlight, 7 normal in the built-in colours).
int Foreground(int row, int column);

}  // namespace testing_support

#endif  // TESTS_SUPPORT_SCREEN_FIXTURES_H_
