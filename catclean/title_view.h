// The recipe title as a view on the record's own bytes. TitleText gives
// the same characters as a new string; the run over every recipe reads
// titles through this view so that no recipe costs an allocation.
#ifndef CATCLEAN_TITLE_VIEW_H_
#define CATCLEAN_TITLE_VIEW_H_

#include <algorithm>
#include <string_view>

#include "mmdb/recipe_record.h"

namespace catclean {

inline std::string_view TitleView(const mmdb::RecipeIndexRecord& record) {
  int length = std::min<int>(static_cast<unsigned char>(record.bytes[0]),
                             mmdb::kTitleWidth);
  return std::string_view(record.bytes + 1, length);
}

}  // namespace catclean

#endif  // CATCLEAN_TITLE_VIEW_H_
