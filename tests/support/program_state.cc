/*
 * Sets up in one call what a processing step reads from the shared shell state and screen,
 * resetting first so that the options and output path set afterwards stay.
 */
#include "tests/support/program_state.h"

#include <string>

#include "platform/screen.h"
#include "shell/error_trap.h"
#include "shell/keys.h"
#include "shell/state.h"

namespace testing_support {

void StartProgramState(const shell::ProgramProfile& profile,
                       std::string_view options) {
  shell::ResetState(profile);
  shell::BuildErrorMessageTable();
  shell::InstallErrorTrap();
  shell::BuildKeyCodeTable();
  for (size_t k = 0; k < options.size(); ++k) {
    // Options are numbered from 1: "YN" puts "Y" in slot 1 and "N" in slot 2.
    shell::State().parameter_set[k + 1] = std::string(1, options[k]);
  }
  shell::State().output_path = ".\\";
  platform::TheScreen() = platform::Screen{};
}

}  // namespace testing_support
