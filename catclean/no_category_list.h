// NOCAT.TXT: every recipe of the listed databases that has no category, or
// only the placeholder, with its number and database. Reads only.
#ifndef CATCLEAN_NO_CATEGORY_LIST_H_
#define CATCLEAN_NO_CATEGORY_LIST_H_

#include "mmdb/recipe_record.h"

namespace catclean {

// All five length bytes 0, or slot 1's eleven stored characters are the
// placeholder in any case, whatever its length byte says.
bool HasNoCategory(const mmdb::RecipeIndexRecord& record);

void ListRecipesWithoutCategories();

}  // namespace catclean

#endif  // CATCLEAN_NO_CATEGORY_LIST_H_
