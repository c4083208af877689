// A small strict reader of JSON text, for tests that read back what the
// programs print for scripts: objects, arrays, strings (escapes decoded to
// UTF-8), whole numbers, true, false and null. Anything else, and anything
// after the one value, is an error.
#ifndef TESTS_SUPPORT_JSON_VALUE_H_
#define TESTS_SUPPORT_JSON_VALUE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  int64_t number = 0;
  std::string text;
  std::vector<JsonValue> items;                            // an array
  std::vector<std::pair<std::string, JsonValue>> members;  // in order

  // The member `name` of an object; a null value when there is none.
  const JsonValue& operator[](std::string_view name) const;
  bool Has(std::string_view name) const;
  bool IsNull() const { return kind == Kind::kNull; }
};

// Reads `text` (one value, white space around it allowed). False, with
// *error saying where, when it is not valid JSON.
bool ParseJson(std::string_view text, JsonValue* value, std::string* error);

}  // namespace testing_support

#endif  // TESTS_SUPPORT_JSON_VALUE_H_
