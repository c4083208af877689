// The recipe title as a view on the record's own bytes: the characters of
// TitleText without a new string, so that walking a database costs no
// allocation per recipe.
#ifndef SORTER_TITLE_VIEW_H_
#define SORTER_TITLE_VIEW_H_

#include <algorithm>
#include <string_view>

#include "mmdb/recipe_record.h"

namespace sorter {

inline std::string_view TitleView(const mmdb::RecipeIndexRecord& record) {
  const int length = std::min<int>(static_cast<unsigned char>(record.bytes[0]),
                                   mmdb::kTitleWidth);
  return std::string_view(record.bytes + 1, length);
}

}  // namespace sorter

#endif  // SORTER_TITLE_VIEW_H_
