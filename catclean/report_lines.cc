#include "catclean/report_lines.h"

#include "mmdb/work_file_line.h"

namespace catclean {

void BuildRecipeLine(std::string_view title, int32_t recipe_number,
                     std::string_view directory, std::string* line) {
  // Titles are at most 60 characters, so the number always has its column.
  line->assign(title.substr(0, 60));
  line->resize(61, ' ');
  line->append(mmdb::FormatRecipeNumber(recipe_number));
  line->push_back(' ');
  line->append(directory);
}

}  // namespace catclean
