// RBRX or ORDL as the kill campaign runs them: the program itself, with a
// file-step hook that numbers every step it makes on a file. A run's disk
// changes only at those steps, so a kill just before step n stands for
// every kill between steps n - 1 and n, and a campaign that chooses its
// kills by step number kills at the same points on any machine and under
// any load. Built only for the campaign; the programs themselves have no
// such hook.
//
// MM_KILL_STEP=n: SIGKILL to the program just before its step n.
// MM_STEP_COUNT=file: at its end the program writes there the number of
// the first step of its run frame (the steps before it are start-up and the
// screens) and the number of steps in all.
#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/file_step.h"
#include "shell/program_entry.h"
#include "shell/state.h"
#if MM_KILL_ORDL
#include "sorter/ordl_profile.h"
#define MM_KILL_PROFILE sorter::OrdlProfile
#else
#include "catclean/rbrx_profile.h"
#define MM_KILL_PROFILE catclean::RbrxProfile
#endif

namespace {

int64_t kill_step = 0;  // 0: no kill
int64_t steps = 0;
int64_t run_frame_step = 0;

int64_t TakeNumber(const char* name) {
  const char* text = std::getenv(name);
  const int64_t number = text ? std::strtoll(text, nullptr, 10) : 0;
  unsetenv(name);  // QSORT, started by the program, has no part in it
  return number;
}

int CountStep(platform::FileStep, const std::string&) {
  ++steps;
  if (run_frame_step == 0 && shell::State().profile != nullptr &&
      shell::State().current_section == shell::Sections().run_frame) {
    run_frame_step = steps;
  }
  if (steps == kill_step) raise(SIGKILL);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  kill_step = TakeNumber("MM_KILL_STEP");
  const char* count_file = std::getenv("MM_STEP_COUNT");
  const std::string count_path = count_file ? count_file : "";
  unsetenv("MM_STEP_COUNT");
  platform::SetFileStepHook(CountStep);
  const int status = shell::ProgramMain(MM_KILL_PROFILE(), argc, argv);
  if (!count_path.empty()) {
    std::ofstream(count_path) << run_frame_step << " " << steps << "\n";
  }
  return status;
}
