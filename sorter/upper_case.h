// Upper-casing a work-file key in its own buffer: only a to z change, as
// everywhere in the suite, and no new string is made per recipe.
#ifndef SORTER_UPPER_CASE_H_
#define SORTER_UPPER_CASE_H_

#include <string>

namespace sorter {

inline void UpperCaseInPlace(std::string* text) {
  for (char& c : *text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
}

}  // namespace sorter

#endif  // SORTER_UPPER_CASE_H_
