// The category rules: the five categories of one recipe checked against the
// database's CategoryTable and repaired, in a fixed order of steps whose
// order is part of the result (replace, ask, title match, validity, subset
// change, duplicates, removal, closing the gaps, placeholder).
#ifndef CATCLEAN_CATEGORY_RULES_H_
#define CATCLEAN_CATEGORY_RULES_H_

#include <string>
#include <string_view>

#include "mmdb/recipe_record.h"

namespace catclean {

// The five 11-character slots joined by commas.
inline constexpr int kCategoryLineWidth = 59;
inline constexpr std::string_view kPlaceholderCategory = "Rx_none    ";

struct CategoryLine {
  char text[kCategoryLineWidth];
  std::string_view View() const {
    return std::string_view(text, kCategoryLineWidth);
  }
};

// The category lines of one recipe before and after the rules, for CAT.TXT.
struct CategoryLines {
  CategoryLine old_line;
  CategoryLine new_line;
};

// The options the rules follow, read once where a cleaning run starts.
struct CategoryRuleOptions {
  bool title_match = false;
  // Switched off by the picker's Esc for the rest of the run.
  bool search_replace = false;
  bool remove_invalid = false;
  bool change_subset = false;
  bool remove_duplicates = false;
  bool add_none_category = false;
};

// Takes the loaded CategoryTable into the rules: its names upper-cased and
// trimmed once per database, so the walk over the table for each recipe
// only compares. Call after every LoadCategoryTable.
void PrepareCategoryRules();

// What the rules call for a category that is neither on the table nor on
// the ReplaceList: given the recipe title and the 11-character category,
// returns the text for the slot and sets *stop_asking when the user wants
// no more questions. The category picker in the program; tests answer
// through their own.
using CategoryPicker = std::string (*)(std::string_view title,
                                       std::string_view category,
                                       bool* stop_asking);
// nullptr restores PickCategory.
void SetCategoryPicker(CategoryPicker picker);

// Cleans the categories of `record` in place (every record leaves in the
// normalised form: 11 characters, length byte without trailing spaces) and
// tells whether its category line changed. The picker may switch
// options->search_replace off.
bool CleanRecipeCategories(mmdb::RecipeIndexRecord& record,
                           CategoryRuleOptions* options, CategoryLines* lines);

}  // namespace catclean

#endif  // CATCLEAN_CATEGORY_RULES_H_
