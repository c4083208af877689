// The shell's view of RBRX, the category cleaner.
#ifndef CATCLEAN_RBRX_PROFILE_H_
#define CATCLEAN_RBRX_PROFILE_H_

#include "shell/profile.h"

namespace catclean {

const shell::ProgramProfile& RbrxProfile();

}  // namespace catclean

#endif  // CATCLEAN_RBRX_PROFILE_H_
