#include "catclean/report_lines.h"

#include "shell/progress_figures.h"

namespace catclean {

void BuildRecipeLine(std::string_view title, int32_t recipe_number,
                     std::string_view directory, std::string* line) {
  // Titles are at most 60 characters, so the tab to column 62 always stays
  // on the line.
  line->assign(title.substr(0, 60));
  line->resize(61, ' ');
  std::string number;  // short enough to stay without an allocation
  shell::FormatCount("##,###", recipe_number, &number);
  line->append(number);
  // Only a number printed after "%" has passed column 68 when the tab to
  // column 69 comes.
  size_t line_start = 0;
  if (line->size() >= 69) {
    line->append("\r\n");
    line_start = line->size();
  }
  line->resize(line_start + 68, ' ');
  line->append(directory);
}

}  // namespace catclean
