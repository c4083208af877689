#include "shell/state.h"

#include <memory>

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
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return upper;
}

void UpperCaseInPlace(std::string* text) {
  for (char& c : *text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
}

bool OptionOn(int k) { return the_state->parameter_set[k] == "Y"; }

}  // namespace shell
