// The shell's view of TWNL, the duplicate finder.
#ifndef DUPFIND_TWNL_PROFILE_H_
#define DUPFIND_TWNL_PROFILE_H_

#include "shell/profile.h"

namespace dupfind {

const shell::ProgramProfile& TwnlProfile();

}  // namespace dupfind

#endif  // DUPFIND_TWNL_PROFILE_H_
