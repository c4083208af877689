// The entry line both RBRX reports print for a recipe: its title, a tab to
// column 62, its number through "##,###", a tab to column 69, the database
// directory. Built into a buffer the caller keeps, so a run that reports
// every recipe does not allocate for each one.
#ifndef CATCLEAN_REPORT_LINES_H_
#define CATCLEAN_REPORT_LINES_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace catclean {

// A number too wide for "##,###" (100,000 and above) is printed whole after
// "%" and reaches past column 68; the tab to column 69 then goes on at that
// column of the next line, as a tab to a column already passed does.
void BuildRecipeLine(std::string_view title, int32_t recipe_number,
                     std::string_view directory, std::string* line);

}  // namespace catclean

#endif  // CATCLEAN_REPORT_LINES_H_
