/*
 * Parses JSON by recursive descent in one forward pass. ParseJson clears the caller's value and
 * starts a Reader; Value picks a routine by the first character, and Array and Object call Value
 * again for what they hold. The routines share the position at_. The first failure stores its
 * reason in what_ and returns false through every caller, so at_ still tells Document where
 * reading stopped.
 */
#include "tests/support/json_value.h"

namespace testing_support {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool Document(JsonValue* value, std::string* error) {
    // The comma operator skips trailing space only after a value was read. For "1 2" at_ stops at
    // 2, short of the size 3, and what_ is still empty, hence "trailing text at byte 2".
    const bool ok = Value(value, 0) && (SkipSpace(), at_ == text_.size());
    if (!ok && error) {
      *error = (what_.empty() ? "trailing text" : what_) + " at byte " +
               std::to_string(at_);
    }
    return ok;
  }

 private:
  bool Fail(const char* what) {
    what_ = what;
    return false;
  }

  void SkipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                  text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  bool Take(char c) {
    SkipSpace();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  // Checks no further than the word: in "truex" the x is left for the caller to reject.
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return Fail("bad word");
    at_ += word.size();
    return true;
  }

  bool Value(JsonValue* value, int depth) {
    // Bounds the recursion, and so the stack. The outermost value has depth 0, so 65 nested arrays
    // pass only if the innermost is empty.
    if (depth > 64) return Fail("too deep");
    SkipSpace();
    if (at_ >= text_.size()) return Fail("missing value");
    const char c = text_[at_];
    if (c == '{') return Object(value, depth);
    if (c == '[') return Array(value, depth);
    if (c == '"') {
      value->kind = JsonValue::Kind::kString;
      return String(&value->text);
    }
    if (c == 't' || c == 'f') {
      value->kind = JsonValue::Kind::kBool;
      value->boolean = c == 't';
      return Word(c == 't' ? "true" : "false");
    }
    if (c == 'n') {
      value->kind = JsonValue::Kind::kNull;
      return Word("null");
    }
    return Number(value);
  }

  bool Number(JsonValue* value) {
    const bool negative = text_[at_] == '-';
    if (negative) ++at_;
    const size_t digits = at_;
    int64_t n = 0;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
      n = n * 10 + (text_[at_++] - '0');
    }
    // No digits covers a lone "-" and any character that starts no value, since Value sends those
    // here too.
    if (at_ == digits) return Fail("bad value");
    if (text_[digits] == '0' && at_ - digits > 1) return Fail("leading zero");
    value->kind = JsonValue::Kind::kNumber;
    value->number = negative ? -n : n;
    return true;
  }

  // The lead byte holds the high bits, each later byte six more: E9 becomes C3 A9.
  static void AppendUtf8(char32_t cp, std::string* out) {
    if (cp < 0x80) {
      *out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      *out += static_cast<char>(0xC0 | cp >> 6);
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *out += static_cast<char>(0xE0 | cp >> 12);
      *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool String(std::string* out) {
    ++at_;  // the opening quote
    out->clear();
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
      // text would fail here.
      if (static_cast<unsigned char>(c) < 0x20) return Fail("raw control");
      if (c != '\\') {
        *out += c;
        continue;
      }
      // Leaves the loop, so a backslash as the last byte reports an open string.
      if (at_ >= text_.size()) break;
      const char e = text_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          *out += e;
          break;
        case 'n':
          *out += '\n';
          break;
        case 'r':
          *out += '\r';
          break;
        case 't':
          *out += '\t';
          break;
        case 'b':
          *out += '\b';
          break;
        case 'f':
          *out += '\f';
          break;
        case 'u': {
          if (at_ + 4 > text_.size()) return Fail("short escape");
          char32_t cp = 0;
          for (int k = 0; k < 4; ++k) {
            const char h = text_[at_++];
            cp <<= 4;
            if (h >= '0' && h <= '9') {
              cp |= h - '0';
            } else if (h >= 'a' && h <= 'f') {
              cp |= h - 'a' + 10;
            } else if (h >= 'A' && h <= 'F') {
              cp |= h - 'A' + 10;
            } else {
              return Fail("bad escape");
            }
          }
          AppendUtf8(cp, out);
          break;
        }
        default:
          return Fail("bad escape");
      }
    }
    return Fail("open string");
  }

  bool Array(JsonValue* value, int depth) {
    ++at_;
    value->kind = JsonValue::Kind::kArray;
    // Only here may the bracket close without a value before it; "[1,]" fails in Value.
    if (Take(']')) return true;
    do {
      value->items.emplace_back();
      // Nested calls grow only this element's own lists, so the pointer into items stays valid.
      if (!Value(&value->items.back(), depth + 1)) return false;
    } while (Take(','));
    return Take(']') || Fail("expected , or ]");
  }

  bool Object(JsonValue* value, int depth) {
    ++at_;
    value->kind = JsonValue::Kind::kObject;
    if (Take('}')) return true;
    do {
      // String steps over one byte unchecked, so at_ must be on the quote first.
      SkipSpace();
      if (at_ >= text_.size() || text_[at_] != '"') return Fail("expected key");
      std::string name;
      if (!String(&name)) return false;
      if (!Take(':')) return Fail("expected :");
      // Duplicate names are all kept; operator[] returns the first.
      value->members.emplace_back(std::move(name), JsonValue{});
      if (!Value(&value->members.back().second, depth + 1)) return false;
    } while (Take(','));
    return Take('}') || Fail("expected , or }");
  }

  std::string_view text_;
  size_t at_ = 0;
  std::string what_;
};

}  // namespace

const JsonValue& JsonValue::operator[](std::string_view name) const {
  // Static, so the returned reference outlives the call and chained lookups through absent names
  // end in null.
  static const JsonValue kNone;
  for (const auto& [key, member] : members) {
    if (key == name) return member;
  }
  return kNone;
}

// Tells an absent member from one that is null, which operator[] cannot.
bool JsonValue::Has(std::string_view name) const {
  for (const auto& member : members) {
    if (member.first == name) return true;
  }
  return false;
}

// After a failure *value keeps what was read before the error; `error` may be null.
bool ParseJson(std::string_view text, JsonValue* value, std::string* error) {
  *value = JsonValue{};
  return Reader(text).Document(value, error);
}

}  // namespace testing_support
