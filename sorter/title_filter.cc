#include "sorter/title_filter.h"

#include <algorithm>
#include <cstring>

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
// the title without making that form, from each space.
size_t FindAndWord(const std::string& t) {
  const char* const begin = t.data();
  const char* const last = begin + t.size();  // " and " must end by here
  for (const char* p = begin; last - p >= 5; ++p) {
    p = static_cast<const char*>(std::memchr(p, ' ', (last - 4) - p));
    if (p == nullptr) break;
    if (AsciiUpper(p[1]) == 'A' && AsciiUpper(p[2]) == 'N' &&
        AsciiUpper(p[3]) == 'D' && p[4] == ' ') {
      return static_cast<size_t>(p - begin);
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

// What the last three filters make of each byte: the tilde's comma, and
// whether the byte is a space or one the list deletes. Made again only
// when the options change, as every title of a run goes through the same.
struct ByteFate {
  char becomes;
  bool space;
  bool listed;
};

struct ByteFates {
  std::string list;
  bool tilde = false;
  bool made = false;
  bool any_listed = false;
  ByteFate of[256];
};

const ByteFates& ByteFatesOf(std::string_view list, bool tilde) {
  static ByteFates fates;
  list = list.substr(0, kListWidth);
  if (fates.made && list == fates.list && tilde == fates.tilde) return fates;
  bool listed[256] = {};
  fates.any_listed = false;
  for (const char c : list) {
    if (c == ' ') continue;
    listed[static_cast<unsigned char>(c)] = true;
    fates.any_listed = true;
  }
  for (int b = 0; b < 256; ++b) {
    const char c = tilde && b == '~' ? ',' : static_cast<char>(b);
    fates.of[b] = {c, c == ' ', listed[static_cast<unsigned char>(c)]};
  }
  fates.list.assign(list);
  fates.tilde = tilde;
  fates.made = true;
  return fates;
}

// The last three filters in one pass over the title, each byte taken
// through them in their order: the tilde becomes a comma; of a run of
// spaces one is left (deleting the first space of the first pair until no
// pair is left does that); a listed character goes, after the spaces were
// judged, so that one between two spaces leaves both. Deleting the list's
// characters one after another leaves the same text as deleting them all
// at once. Every byte is stored and the end moves on only past those that
// stay: spaces and listed bytes fall anywhere, and a branch on them would
// be guessed wrong at every word.
void ReplaceAndDelete(const TitleFilterOptions& options, std::string* t) {
  const bool tilde = options.tilde_to_comma;
  const bool spaces = options.remove_duplicate_spaces;
  const ByteFates& fates = ByteFatesOf(options.filter_characters, tilde);
  if (!tilde && !spaces && !fates.any_listed) return;
  char* const begin = t->data();
  char* out = begin;
  bool after_space = false;
  for (const char c : *t) {
    const ByteFate& fate = fates.of[static_cast<unsigned char>(c)];
    const bool dropped = fate.listed | (spaces & fate.space & after_space);
    after_space = fate.space;
    *out = fate.becomes;
    out += !dropped;
  }
  t->resize(static_cast<size_t>(out - begin));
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
  ReplaceAndDelete(options, &t);
  if (t.size() > kResultWidth) t.resize(kResultWidth);
}

}  // namespace sorter
