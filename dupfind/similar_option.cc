/*
 * Keeps one option object for the process and fills it from the command line. A bad value still
 * counts as the option being recognised, so a caller must look at the complaint as well as the
 * result.
 */
#include "dupfind/similar_option.h"

namespace dupfind {

SimilarOption& TheSimilarOption() {
  static SimilarOption option;
  return option;
}

bool TakeSimilarOption(std::string_view name, const std::string_view* value,
                       std::string* complaint) {
  if (name != "--similar") return false;
  SimilarOption& option = TheSimilarOption();
  option.on = true;
  option.threshold = kDefaultSimilarScore;
  if (value == nullptr) return true;
  int score = 0;
  // At most three digits, so the sum cannot overflow: "085" gives 85, "1000" is refused.
  bool digits = !value->empty() && value->size() <= 3;
  for (char c : *value) {
    digits = digits && c >= '0' && c <= '9';
    if (digits) score = score * 10 + (c - '0');
  }
  if (!digits || score < 1 || score > 100) {
    *complaint = "option '--similar' takes a score from 1 to 100, not '" +
                 std::string(*value) + "'";
    return true;
  }
  option.threshold = score;
  return true;
}

}  // namespace dupfind
