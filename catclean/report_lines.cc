#include "catclean/report_lines.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/picture.h"

namespace catclean {

void BuildRecipeLine(std::string_view title, int32_t recipe_number,
                     std::string_view directory, std::string* line) {
  // "##,###": made in place, but for the numbers too long for it.
  char six_places[6];
  std::string longer;
  std::string_view number;
  if (recipe_number >= 0 && recipe_number <= 99999) {
    platform::PutSixPlaceCount(recipe_number, /*commas=*/true, six_places);
    number = std::string_view(six_places, sizeof six_places);
  } else {
    platform::FormatCount("##,###", recipe_number, &longer);
    number = longer;
  }
  // Titles are at most 60 characters, so the tab to column 62 always stays
  // on the line.
  const std::string_view shown = title.substr(0, 60);
  // Only a number printed after "%" has passed column 68 when the tab to
  // column 69 comes.
  const size_t numbered = 61 + number.size();
  const size_t line_start = numbered >= 69 ? numbered + 2 : 0;
  // Filled in place: most recipes of a database have a line.
  line->resize(line_start + 68 + directory.size());
  char* out = line->data();
  out = std::copy(shown.begin(), shown.end(), out);
  out = std::fill_n(out, 61 - shown.size(), ' ');
  out = std::copy(number.begin(), number.end(), out);
  if (line_start > 0) {
    *out++ = '\r';
    *out++ = '\n';
    out = std::fill_n(out, 68, ' ');
  } else {
    out = std::fill_n(out, 68 - numbered, ' ');
  }
  std::copy(directory.begin(), directory.end(), out);
}

}  // namespace catclean
