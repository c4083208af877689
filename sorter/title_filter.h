// The title filters of the re-sort: a fixed chain of text replacements,
// each switched on by one of ORDL's options, run on every recipe title
// before the database is put in title order. The cleaned title is both the
// sort key and the title written back into the record.
#ifndef SORTER_TITLE_FILTER_H_
#define SORTER_TITLE_FILTER_H_

#include <string>
#include <string_view>

namespace sorter {

struct TitleFilterOptions {
  bool ampersand_to_and = false;
  bool and_to_ampersand = false;
  bool tilde_to_comma = false;
  bool remove_duplicate_spaces = false;
  // 15 characters; a space stands for no character.
  std::string filter_characters = std::string(15, ' ');
};

// The options as the ParameterSet holds them, read once for the run.
TitleFilterOptions ReadTitleFilterOptions();

// Writes the cleaned form of `title` (at most 60 characters) into *result.
// The caller keeps *result between titles, so a database of any size is
// filtered without an allocation per recipe. The result keeps the space
// the filters append to a title shorter than 60 characters; the re-sort
// drops it with the other trailing spaces when it sets the length byte.
void FilterTitle(std::string_view title, const TitleFilterOptions& options,
                 std::string* result);

}  // namespace sorter

#endif  // SORTER_TITLE_FILTER_H_
