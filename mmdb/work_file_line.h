// The work-file line both titles lists are made from: key in columns 1-60,
// title in 61-120, recipe number in 121-126, four spaces, then the database
// directory from column 131.
#ifndef MMDB_WORK_FILE_LINE_H_
#define MMDB_WORK_FILE_LINE_H_

#include <string>
#include <string_view>

namespace mmdb {

// key and title are cut or padded to 60 columns, line breaks shown as
// spaces. The recipe number stands
// in columns 121-126 as "##,###" prints it; numbers above 99,999 have no
// room for the comma and are written without it. The Build forms fill a
// buffer the caller keeps, for the loops over every recipe.
void BuildWorkFileLine(std::string_view key, std::string_view title,
                       long recipe_number, std::string_view directory,
                       std::string* line);
std::string WorkFileLine(std::string_view key, std::string_view title,
                         long recipe_number, std::string_view directory);

// Appends `text` cut or padded to `width` columns, with each carriage
// return and line feed shown as a space: a title holding one would end its
// work-file line early and lose the rest, number and directory included.
void AppendWorkFileColumn(std::string_view text, size_t width,
                          std::string* line);
// The same column written over the `width` bytes at `out`; returns the
// byte after it.
char* PutWorkFileColumn(std::string_view text, size_t width, char* out);

// The report line of a work-file line: its title (columns 61-120), a space,
// columns 121-127, then the directory from column 131.
void BuildEntryLine(std::string_view work_line, std::string* line);
std::string EntryLine(std::string_view work_line);

// The columns of a work-file line that its report line holds, for a report
// that keeps them until it writes the line: the title (at most 60 bytes),
// the number's columns (at most 7) and the directory.
struct EntryParts {
  std::string_view title;
  std::string_view number;
  std::string_view directory;
};
EntryParts EntryPartsOf(std::string_view work_line);
// The report line of those parts, each short part padded with spaces.
void BuildEntryLine(const EntryParts& parts, std::string* line);

// The title of a work-file line (columns 61-120) without the spaces that
// pad it, for the loops that look at every title's words.
std::string_view TitleWithoutPadding(std::string_view work_line);

// The heading line of the lists: first + spaces to column 61, second from
// column 62, a space, third from column 69.
std::string ColumnHeading(std::string_view first, std::string_view second,
                          std::string_view third);

}  // namespace mmdb

#endif  // MMDB_WORK_FILE_LINE_H_
