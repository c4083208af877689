// The comparison key of a recipe title: the word "and" between spaces
// becomes "&", and under the two filter options the special characters or
// the digits are dropped, so titles that differ only in these compare
// equal once upper-cased.
#ifndef DUPFIND_TITLE_KEY_H_
#define DUPFIND_TITLE_KEY_H_

#include <string>
#include <string_view>

namespace dupfind {

// The two filter options as the key needs them, read once per run.
struct TitleKeyOptions {
  // IgnoreSpecialCharacters or IgnoreNumerics is Y.
  bool filter = false;
  // Each class is kept only while its option reads exactly "N": a value
  // that is neither Y nor N drops the class once filtering is asked for.
  bool keep_digits = true;
  bool keep_special = true;
};

TitleKeyOptions ReadTitleKeyOptions();

// Writes the key of `title` into *key. The caller keeps *key between
// titles, so gathering a database does not allocate per record.
void BuildTitleKey(std::string_view title, const TitleKeyOptions& options,
                   std::string* key);

}  // namespace dupfind

#endif  // DUPFIND_TITLE_KEY_H_
