// The category picker: for a category that is neither on the table nor on
// the ReplaceList, the user picks the table category it should be, skips
// it, deletes it, or switches search and replace off for the rest of the
// run. A pick or a deletion is learned as a new pair.
#ifndef CATCLEAN_CATEGORY_PICKER_H_
#define CATCLEAN_CATEGORY_PICKER_H_

#include <string>
#include <string_view>

namespace catclean {

// Asks about the 11-character `category` of the recipe titled `title` and
// returns the text for its slot: the chosen table entry, the category
// unchanged (skip, Esc) or 11 spaces (deleted). Esc also sets *stop_asking
// and switches the option off in the parameter set.
std::string PickCategory(std::string_view title, std::string_view category,
                         bool* stop_asking);

}  // namespace catclean

#endif  // CATCLEAN_CATEGORY_PICKER_H_
