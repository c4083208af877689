// TWNL's six options on the parameter screen.
#ifndef DUPFIND_TWNL_FIELDS_H_
#define DUPFIND_TWNL_FIELDS_H_

#include "shell/profile.h"

namespace dupfind {

enum TwnlOption {
  kKeepSortedList = 1,
  kCheckDuplicates = 2,
  kIgnoreSpecialCharacters = 3,
  kIgnoreNumerics = 4,
  kIncludeSubsetMatches = 5,
  kIncludeFlaggedForDeletion = 6,
};

const shell::FieldSpec* TwnlFields();

}  // namespace dupfind

#endif  // DUPFIND_TWNL_FIELDS_H_
