// ORDL's seven options on the parameter screen.
#ifndef SORTER_ORDL_FIELDS_H_
#define SORTER_ORDL_FIELDS_H_

#include "shell/profile.h"

namespace sorter {

enum OrdlOption {
  kKeepSortedList = 1,
  kSortDatabases = 2,
  kAmpersandToAnd = 3,
  kAndToAmpersand = 4,
  kTildeToComma = 5,
  kRemoveDuplicateSpaces = 6,
  kFilterCharacters = 7,
};

const shell::FieldSpec* OrdlFields();

}  // namespace sorter

#endif  // SORTER_ORDL_FIELDS_H_
