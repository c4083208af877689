/*
 * Copies byte by byte, so it's becomes 'it'\''s' and empty text becomes ''.
 */
#include "tests/support/shell_quote.h"

namespace testing_support {

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace testing_support
