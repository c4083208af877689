#include "shell/version_text.h"

namespace shell {

std::string VersionText(const ProgramProfile& profile) {
  return std::string(profile.program_code) + " " +
         std::string(profile.version_text) +
         "\n"
         "Copyright (c) 2026 the Rubrix, Ordelle and Twinlo authors\n"
         "This is free software under the MIT licence; there is NO "
         "WARRANTY.\n";
}

}  // namespace shell
