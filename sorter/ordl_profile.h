// The shell's view of ORDL, the recipe sorter.
#ifndef SORTER_ORDL_PROFILE_H_
#define SORTER_ORDL_PROFILE_H_

#include "shell/profile.h"

namespace sorter {

const shell::ProgramProfile& OrdlProfile();

}  // namespace sorter

#endif  // SORTER_ORDL_PROFILE_H_
