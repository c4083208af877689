// The comparison key of a recipe title: the word "and" between spaces
// becomes "&", and under the two filter options the special characters or
// the digits are dropped, so titles that differ only in these compare
// equal once upper-cased.
#ifndef DUPFIND_TITLE_KEY_H_
#define DUPFIND_TITLE_KEY_H_

#include <string>
#include <string_view>

namespace dupfind {

// Writes the key of `title` under the current IgnoreSpecialCharacters and
// IgnoreNumerics options into *key. The caller keeps *key between titles,
// so gathering a database does not allocate per record.
void BuildTitleKey(std::string_view title, std::string* key);

}  // namespace dupfind

#endif  // DUPFIND_TITLE_KEY_H_
