// The programs' copyright and licence, as the title screen and --version
// state them.
#ifndef SHELL_VERSION_NOTICE_H_
#define SHELL_VERSION_NOTICE_H_

#include <string>
#include <string_view>

#include "shell/profile.h"

namespace shell {

inline constexpr std::string_view kCopyrightLine =
    "Copyright (c) 2026 the Rubrix, Ordelle and Twinlo authors";

// What --version prints: the program code and version on the first line,
// then the copyright, the licence, the warranty and the trademark, each
// line ended by "\n".
std::string VersionNotice(const ProgramProfile& profile);

}  // namespace shell

#endif  // SHELL_VERSION_NOTICE_H_
