// What --version prints: the name and version, the copyright and the
// licence with its lack of warranty.
#ifndef SHELL_VERSION_TEXT_H_
#define SHELL_VERSION_TEXT_H_

#include <string>

#include "shell/profile.h"

namespace shell {

std::string VersionText(const ProgramProfile& profile);

}  // namespace shell

#endif  // SHELL_VERSION_TEXT_H_
