#include "sorter/title_filter.h"

#include <algorithm>

#include "platform/ascii.h"
#include "shell/state.h"
#include "sorter/ordl_fields.h"

namespace sorter {
namespace {

using platform::AsciiUpper;

// The title plus the appended space that lets a title end in " &" or
// " and" be found by the word searches below.
constexpr size_t kWorkingWidth = 61;
constexpr size_t kResultWidth = 60;
constexpr size_t kListWidth = 15;

bool HasLowerCase(const std::string& t) {
  return std::any_of(t.begin(), t.end(),
                     [](char c) { return c >= 'a' && c <= 'z'; });
}

// The working title before any option: leading spaces go, one space is
// appended. Also how the ampersand expansion takes back all of its
// replacements, since nothing has touched the title before it.
void StartWorkingTitle(std::string_view title, std::string* t) {
  size_t first = title.find_first_not_of(' ');
  if (first == std::string_view::npos) first = title.size();
  t->assign(title.substr(first));
  t->push_back(' ');
}

// The first " and " in any letter case, searched in the upper-case form of
// the title without making that form.
size_t FindAndWord(const std::string& t) {
  for (size_t i = 0; i + 5 <= t.size(); ++i) {
    if (t[i] == ' ' && AsciiUpper(t[i + 1]) == 'A' &&
        AsciiUpper(t[i + 2]) == 'N' && AsciiUpper(t[i + 3]) == 'D' &&
        t[i + 4] == ' ') {
      return i;
    }
  }
  return std::string::npos;
}

// The first " & ", found by its ampersand: a title has few of those and
// many spaces.
size_t FindAmpersandWord(const std::string& t) {
  for (size_t at = t.find('&'); at != std::string::npos;
       at = t.find('&', at + 1)) {
    if (at > 0 && at + 1 < t.size() && t[at - 1] == ' ' && t[at + 1] == ' ') {
      return at - 1;
    }
  }
  return std::string::npos;
}

void ExpandAmpersands(std::string_view title, std::string* t) {
  for (size_t at = FindAmpersandWord(*t); at != std::string::npos;
       at = FindAmpersandWord(*t)) {
    // A title written all in capitals keeps to capitals; the test is made
    // anew before every replacement.
    t->replace(at, 3, HasLowerCase(*t) ? " And " : " AND ");
  }
  if (t->size() > kWorkingWidth) StartWorkingTitle(title, t);
}

void CompressAndWords(std::string* t) {
  for (size_t at = FindAndWord(*t); at != std::string::npos;
       at = FindAndWord(*t)) {
    t->replace(at, 5, " & ");
  }
}

// Deleting the first space of the first pair until no pair is left leaves
// one space of every run: done in one pass.
void RemoveDuplicateSpaces(std::string* t) {
  t->erase(std::unique(t->begin(), t->end(),
                       [](char a, char b) { return a == ' ' && b == ' '; }),
           t->end());
}

// Which bytes a filter list deletes; made again only when the list
// changes, as every title of a run goes through the same list.
struct ListedBytes {
  std::string list;
  bool listed[256] = {};
  bool any = false;
};

const ListedBytes& ListedBytesOf(std::string_view list) {
  static ListedBytes bytes;
  list = list.substr(0, kListWidth);
  if (list == bytes.list && !bytes.list.empty()) return bytes;
  bytes = ListedBytes();
  bytes.list.assign(list);
  for (const char c : list) {
    if (c == ' ') continue;
    bytes.listed[static_cast<unsigned char>(c)] = true;
    bytes.any = true;
  }
  return bytes;
}

// Every listed character deleted, in one pass over the title: deleting
// them one character of the list after another leaves the same text.
void DeleteListedCharacters(std::string_view list, std::string* t) {
  const ListedBytes& bytes = ListedBytesOf(list);
  if (!bytes.any) return;
  const bool* listed = bytes.listed;
  t->erase(std::remove_if(t->begin(), t->end(),
                          [listed](char c) {
                            return listed[static_cast<unsigned char>(c)];
                          }),
           t->end());
}

}  // namespace

TitleFilterOptions ReadTitleFilterOptions() {
  TitleFilterOptions options;
  options.ampersand_to_and = shell::OptionOn(kAmpersandToAnd);
  options.and_to_ampersand = shell::OptionOn(kAndToAmpersand);
  options.tilde_to_comma = shell::OptionOn(kTildeToComma);
  options.remove_duplicate_spaces = shell::OptionOn(kRemoveDuplicateSpaces);
  options.filter_characters = shell::State().parameter_set[kFilterCharacters];
  return options;
}

void FilterTitle(std::string_view title, const TitleFilterOptions& options,
                 std::string* result) {
  std::string& t = *result;
  StartWorkingTitle(title, &t);
  if (options.ampersand_to_and) ExpandAmpersands(title, &t);
  if (options.and_to_ampersand) CompressAndWords(&t);
  if (options.tilde_to_comma) std::replace(t.begin(), t.end(), '~', ',');
  if (options.remove_duplicate_spaces) RemoveDuplicateSpaces(&t);
  DeleteListedCharacters(options.filter_characters, &t);
  if (t.size() > kResultWidth) t.resize(kResultWidth);
}

}  // namespace sorter
