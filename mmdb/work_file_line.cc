#include "mmdb/work_file_line.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/picture.h"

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

char* PutWorkFileColumn(std::string_view text, size_t width, char* out) {
  const size_t n = std::min(text.size(), width);
  // Without a branch the compiler takes the column in wide steps: it is
  // done twice for every recipe of every gathering.
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    out[i] = c == '\r' || c == '\n' ? ' ' : c;
  }
  std::memset(out + n, ' ', width - n);
  return out + width;
}

void AppendWorkFileColumn(std::string_view text, size_t width,
                          std::string* line) {
  const size_t start = line->size();
  line->resize(start + width);
  PutWorkFileColumn(text, width, line->data() + start);
}

void BuildWorkFileLine(std::string_view key, std::string_view title,
                       long recipe_number, std::string_view directory,
                       std::string* line) {
  // Six columns hold "##,###" and, without the comma, up to 999,999; a
  // longer number takes some of the four spaces, so the directory still
  // starts in column 131.
  char number[24];
  size_t digits;
  if (recipe_number >= 0 && recipe_number <= 999999) {
    platform::PutSixPlaceCount(recipe_number, recipe_number <= 99999, number);
    digits = 6;
  } else {
    const std::string text = std::to_string(recipe_number);
    digits = std::min(text.size(), sizeof number);
    std::copy_n(text.begin(), digits, number);
  }
  const size_t gap = digits < 10 ? 10 - digits : 1;
  // Filled in place: a gathering makes one for every recipe.
  line->resize(120 + digits + gap + directory.size());
  char* out = PutWorkFileColumn(key, 60, line->data());
  out = PutWorkFileColumn(title, 60, out);
  out = std::copy_n(number, digits, out);
  out = std::fill_n(out, gap, ' ');
  std::copy(directory.begin(), directory.end(), out);
}

std::string WorkFileLine(std::string_view key, std::string_view title,
                         long recipe_number, std::string_view directory) {
  std::string line;
  BuildWorkFileLine(key, title, recipe_number, directory, &line);
  return line;
}

EntryParts EntryPartsOf(std::string_view work_line) {
  return {Slice(work_line, 60, 60), Slice(work_line, 120, 7),
          Slice(work_line, 130, std::string_view::npos)};
}

void BuildEntryLine(const EntryParts& parts, std::string* line) {
  // Title, a space and the number in fixed columns, then the directory:
  // filled in place, as a report holds a line for many of the recipes.
  const std::string_view title = parts.title.substr(0, 60);
  const std::string_view number = parts.number.substr(0, 7);
  line->assign(68, ' ');
  // A short line has no title or number: copy, as memcpy may not be handed
  // the null of an empty view.
  std::copy(title.begin(), title.end(), line->begin());
  std::copy(number.begin(), number.end(), line->begin() + 61);
  line->append(parts.directory);
}

void BuildEntryLine(std::string_view work_line, std::string* line) {
  BuildEntryLine(EntryPartsOf(work_line), line);
}

std::string EntryLine(std::string_view work_line) {
  std::string line;
  BuildEntryLine(work_line, &line);
  return line;
}

std::string_view TitleWithoutPadding(std::string_view work_line) {
  const std::string_view title = Slice(work_line, 60, 60);
  size_t size = title.size();
  // Eight bytes at a time from the end: most of the column is padding,
  // and the last byte that is no space is found in the first word that
  // holds one.
  constexpr uint64_t kEightSpaces = 0x2020202020202020ull;
  if constexpr (std::endian::native == std::endian::little) {
    while (size >= 8) {
      uint64_t eight;
      std::memcpy(&eight, title.data() + size - 8, 8);
      const uint64_t other = eight ^ kEightSpaces;
      if (other != 0) {
        return title.substr(0,
                            size - 8 + (63 - std::countl_zero(other)) / 8 + 1);
      }
      size -= 8;
    }
  }
  while (size > 0 && title[size - 1] == ' ') --size;
  return title.substr(0, size);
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
