// RBRX's eight options on the parameter screen.
#ifndef CATCLEAN_RBRX_FIELDS_H_
#define CATCLEAN_RBRX_FIELDS_H_

#include "shell/profile.h"

namespace catclean {

// Option numbers, in screen and parameter-file order.
enum RbrxOption {
  kListNoCategory = 1,
  kZapCategories = 2,
  kTitleMatch = 3,
  kSearchReplace = 4,
  kRemoveInvalid = 5,
  kChangeSubset = 6,
  kRemoveDuplicates = 7,
  kAddNoneCategory = 8,
};

const shell::FieldSpec* RbrxFields();

}  // namespace catclean

#endif  // CATCLEAN_RBRX_FIELDS_H_
