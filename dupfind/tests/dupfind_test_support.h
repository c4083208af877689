// What the tests of TWNL's processing steps share: a fresh program state
// with the six options, the error trap connected, and work-file lines.
#ifndef DUPFIND_TESTS_DUPFIND_TEST_SUPPORT_H_
#define DUPFIND_TESTS_DUPFIND_TEST_SUPPORT_H_

#include <string>
#include <string_view>

#include "dupfind/twnl_counts.h"
#include "mmdb/work_file_line.h"
#include "platform/screen.h"
#include "shell/error_trap.h"
#include "shell/profile.h"
#include "shell/state.h"

namespace dupfind_testing {

// Only the values the processing steps read; the whole program is not
// needed to test one step.
inline const shell::ProgramProfile& StepProfile() {
  static const shell::ProgramProfile profile = [] {
    shell::ProgramProfile p{};
    p.program_code = "TWNL";
    p.long_name = "Twinlo";
    p.version_text = "1.60";
    p.header_blanks = 13;
    p.option_count = 6;
    p.sections.plain_header = 3200;
    p.sections.error_trap = 4500;
    p.sections.elapsed_time_exit = 4600;
    return p;
  }();
  return profile;
}

// A fresh state whose six options read `options` ("NYNNNN" are the
// defaults), with the output in the current directory.
inline void StartStep(std::string_view options) {
  shell::ResetState(StepProfile());
  shell::BuildErrorMessageTable();
  shell::InstallErrorTrap();
  for (size_t k = 0; k < options.size(); ++k) {
    shell::State().parameter_set[k + 1] = std::string(1, options[k]);
  }
  shell::State().output_path = ".\\";
  dupfind::Counts() = dupfind::TwnlCounts{};
  platform::TheScreen() = platform::Screen{};
}

// A file image of CR LF lines.
template <typename Lines>
std::string CrLfFile(const Lines& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace dupfind_testing

#endif  // DUPFIND_TESTS_DUPFIND_TEST_SUPPORT_H_
