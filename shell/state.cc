#include "shell/state.h"

#include <memory>

#include "shell/run_summary.h"

namespace shell {
namespace {
std::unique_ptr<ShellState> the_state = std::make_unique<ShellState>();
}  // namespace

ShellState& State() { return *the_state; }
const ProgramProfile& Profile() { return *the_state->profile; }
const SectionTable& Sections() { return the_state->profile->sections; }

void ResetState(const ProgramProfile& profile) {
  the_state = std::make_unique<ShellState>();
  the_state->profile = &profile;
  ResetRunSummary();
}

bool OptionOn(int k) {
  // Asked for every recipe: one byte and a length, not a string compare.
  const std::string& value = the_state->parameter_set[k];
  return value.size() == 1 && value[0] == 'Y';
}

}  // namespace shell
