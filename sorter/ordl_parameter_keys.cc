#include "sorter/ordl_parameter_keys.h"

#include "shell/furniture.h"
#include "shell/keys.h"
#include "shell/parameter_screen.h"
#include "shell/state.h"
#include "sorter/ordl_fields.h"

namespace sorter {
namespace {

constexpr size_t kListWidth = 15;

// Printable characters that are neither letters nor digits: a list of
// them can never remove a letter or a digit from a title by accident.
bool IsListCharacter(char ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  return (c >= 32 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
         (c >= 123 && c <= 126);
}

// A key of the table (Esc excepted) ends the entry. The key is taken as
// typed: a lower-case letter is no key here.
bool EndsEntry(const std::string& key) {
  int code = static_cast<unsigned char>(key.back());
  for (int i = 1; i < shell::kKeyCodeCount; ++i) {
    if (shell::State().key_codes[i] == code) return true;
  }
  return false;
}

bool EnterList(std::string* key) {
  shell::ShellState& s = shell::State();
  const int row = s.field_row[kFilterCharacters];
  const int column = s.field_column[kFilterCharacters];
  std::string list(1, (*key)[0]);
  shell::PrintAt(row, column, std::string(kListWidth, ' '),
                 shell::ColorPair::kHighlight);
  // A full list ends the entry as Tab would.
  std::string ending = "\t";
  while (list.size() < kListWidth) {
    shell::PrintAt(row, column, list + "_", shell::ColorPair::kHighlight);
    std::string typed = shell::WaitForKey();
    // A character such as ";" or "?" is both: it joins the list and then
    // acts as its key.
    if (IsListCharacter(typed[0])) list += typed[0];
    if (EndsEntry(typed)) {
      ending = typed;
      break;
    }
  }
  list.resize(kListWidth, ' ');
  s.parameter_set[kFilterCharacters] = list;
  shell::DrawFieldValue(kFilterCharacters);
  // Enter ends the list and moves on; it does not start the run from here.
  *key = shell::KeyIndex(ending) == shell::kKeyEnter ? "\t" : ending;
  return false;
}

}  // namespace

bool OrdlFieldKey(std::string* key) {
  shell::ShellState& s = shell::State();
  if (s.current_field == kFilterCharacters && IsListCharacter((*key)[0])) {
    return EnterList(key);
  }
  if (shell::KeyIndex(*key) == shell::kKeyY) {
    if (s.current_field == kAmpersandToAnd) {
      s.parameter_set[kAndToAmpersand] = "N";
    } else if (s.current_field == kAndToAmpersand) {
      s.parameter_set[kAmpersandToAnd] = "N";
      shell::DrawFieldValue(kAmpersandToAnd);
    }
  }
  return false;
}

}  // namespace sorter
