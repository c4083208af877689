// Runs a whole program in-process: a scripted key source and clock, the
// in-memory screen to read, a scratch current directory for its files.
#ifndef TESTS_SUPPORT_PROGRAM_RUN_H_
#define TESTS_SUPPORT_PROGRAM_RUN_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/profile.h"
#include "tests/support/scratch_directory.h"

namespace testing_support {

// Key texts of the extended keys.
std::string Extended(int scan_code);
inline const std::string kEsc = "\x1b";
inline const std::string kEnter = "\r";
inline const std::string kTab = "\t";
inline const std::string kBackspace = "\b";
extern const std::string kF1, kF3, kF5, kF9, kUp, kDown, kLeft, kRight, kHome,
    kEnd, kPageUp, kPageDown, kInsert, kDelete, kShiftTab;

class ProgramRun {
 public:
  explicit ProgramRun(const shell::ProgramProfile& profile);
  ~ProgramRun();

  // The clock at start-up; later Time() steps move it.
  ProgramRun& StartTime(double seconds);
  ProgramRun& Key(const std::string& key);
  // Each character of `text` as one key.
  ProgramRun& Type(std::string_view text);
  // The keys from the title screen into the run with the paths and options
  // as loaded: any key, F5 on the path screen, Enter on the parameter screen.
  ProgramRun& StartProcessing();
  // Sets the clock before the next key is given.
  ProgramRun& Time(double seconds);
  // Runs `check` when the program next waits for a key. A check the program
  // ends before is a test failure: it would have looked at nothing.
  ProgramRun& Check(std::function<void()> check);
  // The same for a check that a run may end before (spare keys of a
  // campaign): one not reached is no failure.
  ProgramRun& CheckIfReached(std::function<void()> check);

  // Runs the program to its end. False (with a test failure) when it waited
  // for a key after the script ran out.
  bool Run();

  // Screen contents after the run (or at a Check).
  static std::string Row(int row);
  // The row without its trailing blanks.
  static std::string TrimmedRow(int row);
  static std::string ScreenText();  // 25 rows, each ended by "\n"
  int keys_used() const { return next_step_; }

 private:
  struct Step {
    enum Kind { kKey, kTime, kCheck, kOptionalCheck } kind;
    std::string key;
    double time = 0;
    std::function<void()> check;
  };
  static std::string NextKey();
  static double Now();

  const shell::ProgramProfile& profile_;
  std::vector<Step> steps_;
  int next_step_ = 0;
  double now_ = 0;
};

}  // namespace testing_support

#endif  // TESTS_SUPPORT_PROGRAM_RUN_H_
