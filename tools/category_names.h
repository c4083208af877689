// The category names a generated database uses: the table written to
// CATFILE.MME, and names that never appear on it.
#ifndef TOOLS_CATEGORY_NAMES_H_
#define TOOLS_CATEGORY_NAMES_H_

#include <string>
#include <vector>

namespace tools {

inline constexpr int kMaxTableNames = 150;

// `count` (0 to 150) distinct names of at most 11 characters, in table
// order. The common names come first; when more are asked for, two words
// are combined ("Quick soups").
std::vector<std::string> CategoryTableNames(int count);

// Plausible names that CategoryTableNames never yields, for recipes that
// carry categories their database does not know.
const std::vector<std::string>& OffTableCategoryNames();

}  // namespace tools

#endif  // TOOLS_CATEGORY_NAMES_H_
