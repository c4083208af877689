#include "mmdb/work_file_line.h"

#include "shell/picture.h"

namespace mmdb {
namespace {

std::string Column(std::string_view text, size_t width) {
  std::string column(text.substr(0, width));
  column.resize(width, ' ');
  return column;
}

std::string_view Slice(std::string_view line, size_t from, size_t count) {
  if (from >= line.size()) return {};
  return line.substr(from, count);
}

}  // namespace

std::string FormatRecipeNumber(long number) {
  if (number > 99999) return shell::FormatPicture("######", number);
  return shell::FormatPicture("##,###", number);
}

std::string WorkFileLine(std::string_view key, std::string_view title,
                         long recipe_number, std::string_view directory) {
  std::string line = Column(key, 60);
  line += Column(title, 60);
  line += FormatRecipeNumber(recipe_number);
  line += "    ";
  line += directory;
  return line;
}

std::string EntryLine(std::string_view work_line) {
  std::string line = Column(Slice(work_line, 60, 60), 60);
  line += ' ';
  line += Column(Slice(work_line, 120, 7), 7);
  line += Slice(work_line, 130, std::string_view::npos);
  return line;
}

std::string ColumnHeading(std::string_view first, std::string_view second,
                          std::string_view third) {
  return Column(first, 61) + Column(second, 7) + std::string(third);
}

}  // namespace mmdb
