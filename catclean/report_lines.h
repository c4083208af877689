// The entry line both RBRX reports print for a recipe: its title, from
// column 62 its number through "##,###", from column 69 the database
// directory. Built into a buffer the caller keeps, so a run that reports
// every recipe does not allocate for each one.
#ifndef CATCLEAN_REPORT_LINES_H_
#define CATCLEAN_REPORT_LINES_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace catclean {

void BuildRecipeLine(std::string_view title, int32_t recipe_number,
                     std::string_view directory, std::string* line);

}  // namespace catclean

#endif  // CATCLEAN_REPORT_LINES_H_
