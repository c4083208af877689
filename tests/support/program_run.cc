/*
 * Runs a program on the test's own thread against a script of steps queued beforehand. Key and
 * clock sources are plain functions, so active_run leads them to the object whose Run is under
 * way. Each request for a key works through the script up to the next key, moving the clock and
 * running checks on the way. When no key is left, an exception carries control out of the program
 * and back to Run.
 */
#include "tests/support/program_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/start_up.h"

namespace testing_support {
namespace {

ProgramRun* active_run = nullptr;

struct ScriptExhausted {};

}  // namespace

std::string Extended(int scan_code) {
  // F1 is two bytes, NUL and 59. The counted constructor is needed because a "\0" literal would
  // convert to an empty string.
  return std::string(1, '\0') + static_cast<char>(scan_code);
}
// These are built at run time, so static initialisers in other source files cannot count on them
// being ready.
const std::string kF1 = Extended(59), kF3 = Extended(61), kF5 = Extended(63),
                  kF9 = Extended(67), kUp = Extended(72), kDown = Extended(80),
                  kLeft = Extended(75), kRight = Extended(77),
                  kHome = Extended(71), kEnd = Extended(79),
                  kPageUp = Extended(73), kPageDown = Extended(81),
                  kInsert = Extended(82), kDelete = Extended(83),
                  kShiftTab = Extended(15);

ProgramRun::ProgramRun(const shell::ProgramProfile& profile)
    : profile_(profile) {}

ProgramRun::~ProgramRun() {
  // Run clears the pointer itself unless an exception it does not catch leaves it; then this keeps
  // it from dangling.
  if (active_run == this) active_run = nullptr;
}

ProgramRun& ProgramRun::StartTime(double seconds) {
  now_ = seconds;
  return *this;
}

ProgramRun& ProgramRun::Key(const std::string& key) {
  steps_.push_back({Step::kKey, key, 0, nullptr});
  return *this;
}

ProgramRun& ProgramRun::Type(std::string_view text) {
  for (char c : text) Key(std::string(1, c));
  return *this;
}

ProgramRun& ProgramRun::StartProcessing() {
  return Key(" ").Key(kF5).Key(kEnter);
}

ProgramRun& ProgramRun::Time(double seconds) {
  steps_.push_back({Step::kTime, "", seconds, nullptr});
  return *this;
}

ProgramRun& ProgramRun::Check(std::function<void()> check) {
  steps_.push_back({Step::kCheck, "", 0, std::move(check)});
  return *this;
}

ProgramRun& ProgramRun::CheckIfReached(std::function<void()> check) {
  steps_.push_back({Step::kOptionalCheck, "", 0, std::move(check)});
  return *this;
}

// For the script Time(5), Check(c), Key("a"), one request sets the clock to 5, runs c and returns
// "a". A Check with no Key behind it fails the run either way: the program ends before it, or gets
// past it and finds the script empty.
std::string ProgramRun::NextKey() {
  ProgramRun& run = *active_run;
  while (run.next_step_ < static_cast<int>(run.steps_.size())) {
    Step& step = run.steps_[run.next_step_++];
    switch (step.kind) {
      case Step::kTime:
        run.now_ = step.time;
        break;
      case Step::kCheck:
      case Step::kOptionalCheck:
        step.check();
        break;
      case Step::kKey:
        return step.key;
    }
  }
  throw ScriptExhausted{};
}

double ProgramRun::Now() { return active_run->now_; }

bool ProgramRun::Run() {
  active_run = this;
  // The script starts over on each Run, but the clock stays where the last Time step or StartTime
  // left it.
  next_step_ = 0;
  platform::TheScreen() = platform::Screen{};
  platform::SetKeySource(&ProgramRun::NextKey);
  platform::SetClockSource(&ProgramRun::Now);
  bool finished = true;
  try {
    shell::RunProgram(profile_);
  } catch (const ScriptExhausted&) {
    ADD_FAILURE() << "the program waited for a key after the script ended;"
                     " screen:\n"
                  << ScreenText();
    finished = false;
  }
  // After an exhausted script next_step_ is already at the end, so this adds no second failure.
  // Left-over keys and times are ignored; only an unreached kCheck counts.
  for (size_t k = next_step_; k < steps_.size(); ++k) {
    if (steps_[k].kind == Step::kCheck) {
      ADD_FAILURE() << "the program ended before check " << k
                    << " of the script; screen:\n"
                    << ScreenText();
      finished = false;
      break;
    }
  }
  platform::SetKeySource(nullptr);
  platform::SetClockSource(nullptr);
  active_run = nullptr;
  return finished;
}

std::string ProgramRun::Row(int row) { return platform::RowText(row); }

std::string ProgramRun::TrimmedRow(int row) {
  std::string text = platform::RowText(row);
  // For a blank row the search gives npos, which wraps to 0 when 1 is added, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ProgramRun::ScreenText() {
  std::string text;
  for (int row = 1; row <= platform::kRows; ++row) {
    text += platform::RowText(row) + "\n";
  }
  return text;
}

}  // namespace testing_support
