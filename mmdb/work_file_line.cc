#include "mmdb/work_file_line.h"

#include "shell/progress_figures.h"

namespace mmdb {
namespace {

void AppendColumn(std::string_view text, size_t width, std::string* line) {
  const size_t start = line->size();
  line->append(text.substr(0, width));
  line->resize(start + width, ' ');
}

std::string_view Slice(std::string_view line, size_t from, size_t count) {
  if (from >= line.size()) return {};
  return line.substr(from, count);
}

}  // namespace

std::string FormatRecipeNumber(long number) {
  std::string text;
  shell::FormatCount(number > 99999 ? "######" : "##,###", number, &text);
  return text;
}

void BuildWorkFileLine(std::string_view key, std::string_view title,
                       long recipe_number, std::string_view directory,
                       std::string* line) {
  line->clear();
  AppendColumn(key, 60, line);
  AppendColumn(title, 60, line);
  std::string number;  // six characters: no allocation
  shell::FormatCount(recipe_number > 99999 ? "######" : "##,###", recipe_number,
                     &number);
  line->append(number);
  line->append("    ");
  line->append(directory);
}

std::string WorkFileLine(std::string_view key, std::string_view title,
                         long recipe_number, std::string_view directory) {
  std::string line;
  BuildWorkFileLine(key, title, recipe_number, directory, &line);
  return line;
}

void BuildEntryLine(std::string_view work_line, std::string* line) {
  line->clear();
  AppendColumn(Slice(work_line, 60, 60), 60, line);
  line->push_back(' ');
  AppendColumn(Slice(work_line, 120, 7), 7, line);
  line->append(Slice(work_line, 130, std::string_view::npos));
}

std::string EntryLine(std::string_view work_line) {
  std::string line;
  BuildEntryLine(work_line, &line);
  return line;
}

std::string ColumnHeading(std::string_view first, std::string_view second,
                          std::string_view third) {
  std::string line;
  AppendColumn(first, 61, &line);
  AppendColumn(second, 7, &line);
  line.append(third);
  return line;
}

}  // namespace mmdb
