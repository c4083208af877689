#include "dupfind/duplicate_rule.h"

#include <cstddef>
#include <cstring>

namespace dupfind {
namespace {

inline constexpr size_t kKeyWidth = 60;

std::string_view Key(std::string_view line) {
  return line.substr(0, kKeyWidth);
}

// The key without its trailing spaces; empty for a key of spaces only.
std::string_view TrimmedKey(std::string_view line) {
  std::string_view key = Key(line);
  // Keys are mostly padding: eight spaces at a time first.
  size_t end = key.size();
  while (end >= 8 && std::memcmp(key.data() + end - 8, "        ", 8) == 0) {
    end -= 8;
  }
  while (end > 0 && key[end - 1] == ' ') --end;
  return key.substr(0, end);
}

}  // namespace

bool IsPotentialDuplicate(std::string_view head, std::string_view next,
                          bool subset_matches) {
  if (Key(head) == Key(next)) return true;
  if (!subset_matches) return false;
  // An empty key would be found in every line; empty titles meet only
  // through equal keys.
  std::string_view head_key = TrimmedKey(head);
  std::string_view next_key = TrimmedKey(next);
  if (head_key.empty() || next_key.empty()) return false;
  // The whole other line is searched, title, number and directory included,
  // so a one-letter key can meet a drive letter.
  return head.find(next_key) != std::string_view::npos ||
         next.find(head_key) != std::string_view::npos;
}

}  // namespace dupfind
