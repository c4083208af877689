/*
 * Puts a program's code and version ahead of the fixed notices and returns the whole as one
 * string.
 */
#include "shell/version_notice.h"

namespace shell {

std::string VersionNotice(const ProgramProfile& profile) {
  std::string notice(profile.program_code);
  notice.append(" ").append(profile.version_text).append("\n");
  // kCopyrightLine carries no line end, so one is added here.
  notice.append(kCopyrightLine).append("\n");
  notice +=
      "License MIT: <https://opensource.org/license/mit>.\n"
      "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n"
      "Meal-Master (tm) is a registered trademark of its owners.\n";
  return notice;
}

}  // namespace shell
