#include "dupfind/title_key.h"

#include <cstddef>

#include "dupfind/twnl_fields.h"
#include "platform/ascii.h"
#include "shell/state.h"

namespace dupfind {
namespace {

using platform::AsciiUpper;

inline constexpr size_t kKeyWidth = 60;

// " AND " in any letter case starting at position i of w.
bool AndWordAt(const std::string& w, size_t i) {
  return w[i] == ' ' && AsciiUpper(w[i + 1]) == 'A' &&
         AsciiUpper(w[i + 2]) == 'N' && AsciiUpper(w[i + 3]) == 'D' &&
         w[i + 4] == ' ';
}

// Replaces every " AND " by " & ", always taking the first one left. A
// replacement can make a new " AND " only from its own trailing space
// (" AND AND " becomes " & AND " and then " & & "), never before it, so the
// search may go on where the last replacement began.
void ReplaceAndWords(std::string* w) {
  size_t i = 0;
  while (i + 5 <= w->size()) {
    if (AndWordAt(*w, i)) {
      (*w)[i + 1] = '&';
      w->erase(i + 2, 2);
    } else {
      ++i;
    }
  }
}

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

TitleKeyOptions ReadTitleKeyOptions() {
  const std::string* values = shell::State().parameter_set;
  return {.filter = shell::OptionOn(kIgnoreSpecialCharacters) ||
                    shell::OptionOn(kIgnoreNumerics),
          .keep_digits = values[kIgnoreNumerics] == "N",
          .keep_special = values[kIgnoreSpecialCharacters] == "N"};
}

void BuildTitleKey(std::string_view title, const TitleKeyOptions& options,
                   std::string* key) {
  key->assign(title);
  ReplaceAndWords(key);
  if (!options.filter) {
    platform::AsciiUpperInPlace(key);
    return;
  }
  if (key->size() > kKeyWidth) key->resize(kKeyWidth);
  size_t kept = 0;
  for (char c : *key) {
    c = AsciiUpper(c);
    bool keep = IsLetter(c) ||
                (IsDigit(c) ? options.keep_digits : options.keep_special);
    if (keep) (*key)[kept++] = c;
  }
  key->resize(kept);
}

}  // namespace dupfind
