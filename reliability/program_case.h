// One whole program run in-process on the files of the current directory,
// for the bad-input and fault campaigns: the keys into the run, the
// outcome read off the last screen, and the promise every outcome keeps
// for a database.
#ifndef RELIABILITY_PROGRAM_CASE_H_
#define RELIABILITY_PROGRAM_CASE_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/profile.h"
#include "tests/support/text_files.h"

namespace reliability {

enum class Program { kRbrx, kOrdl, kTwnl };

const shell::ProgramProfile& ProfileOf(Program program);
std::string_view BackupCodeOf(Program program);  // "" for TWNL

// A parameter file: the option lines, the OutputPath, then the PathGrid
// entries from page 1, row 1 on (the rest empty).
using testing_support::ParameterFileText;
void WriteParameterFile(Program program, std::string_view text);

enum class Outcome {
  kFinished,     // the elapsed-time lines after the processing
  kErrorReport,  // "An error has occured: ..."
  kStopped,      // an orderly stop with its own message
  kStuck,        // still waiting for keys after the script and many Esc,
                 // or no end screen
};
const char* OutcomeName(Outcome outcome);

struct CaseRun {
  Outcome outcome = Outcome::kStuck;
  int error_code = 0;  // of the error report
  int section = 0;     // of the error report
  std::string screen;  // the last screen, 25 lines
};

struct CaseKeys {
  std::vector<std::string> extra;  // after the Enter that starts the run
  // Runs once the parameter screen waits, just before its Enter.
  std::function<void()> before_start;
  // Runs whenever the program waits for a key.
  std::function<void()> at_each_wait;
};

// Runs the program: any key on the title screen, F5, Enter, then the extra
// keys, then Esc keys until it ends.
CaseRun RunCase(Program program, const CaseKeys& keys = {});

// The promise for a database after any outcome: its INDEX.MME is the one
// it had (`old_index`), or a complete rewrite (checked by `rewrite`) of
// the index in backup slot 0, with the old one in the series. Empty when
// kept, else what is wrong; *rewritten tells whether a backup was made.
std::string CheckDatabaseKept(
    const std::string& folder, std::string_view backup_code,
    const std::string& old_index,
    const std::function<std::string(std::string_view, std::string_view)>&
        rewrite,
    bool* rewritten);

// Reads a file of the current directory ("" when missing).
std::string ReadCurrent(const std::string& name);
void WriteCurrent(const std::string& name, std::string_view bytes);

}  // namespace reliability

#endif  // RELIABILITY_PROGRAM_CASE_H_
