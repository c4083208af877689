// ORDL's additions to the parameter screen: options 3 and 4 exclude each
// other, and field 7, the characters to filter out of titles, is a list
// with its own entry.
#ifndef SORTER_ORDL_PARAMETER_KEYS_H_
#define SORTER_ORDL_PARAMETER_KEYS_H_

#include <string>

namespace sorter {

// Sees each key of the parameter screen before the shell does. A list
// character on field 7 starts a new list; the key that ends the entry is
// handed back in *key for the screen to act on.
bool OrdlFieldKey(std::string* key);

}  // namespace sorter

#endif  // SORTER_ORDL_PARAMETER_KEYS_H_
