#include "shell/json_writer.h"

#include <cstdio>

#include "platform/cp437.h"

namespace shell {

std::string JsonString(std::string_view text, bool cp437) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      default:
        break;
    }
    // In data the low bytes are control characters, not the glyphs the
    // screen shows for them; DEL is escaped with them, as some readers
    // take it for one.
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else if (byte >= 0x80 && cp437) {
      out += platform::Cp437Glyph(byte);
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

void JsonWriter::BeforeValue() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!has_member_.empty()) {
    if (has_member_.back()) text_ += ',';
    has_member_.back() = true;
  }
}

void JsonWriter::BeginObject() {
  BeforeValue();
  text_ += '{';
  has_member_.push_back(false);
}

void JsonWriter::EndObject() {
  has_member_.pop_back();
  text_ += '}';
}

void JsonWriter::BeginArray() {
  BeforeValue();
  text_ += '[';
  has_member_.push_back(false);
}

void JsonWriter::EndArray() {
  has_member_.pop_back();
  text_ += ']';
}

void JsonWriter::Key(std::string_view name) {
  BeforeValue();
  text_ += JsonString(name, false);
  text_ += ':';
  after_key_ = true;
}

void JsonWriter::String(std::string_view utf8) {
  BeforeValue();
  text_ += JsonString(utf8, false);
}

void JsonWriter::Cp437String(std::string_view cp437) {
  BeforeValue();
  text_ += JsonString(cp437, true);
}

void JsonWriter::Number(int64_t value) {
  BeforeValue();
  text_ += std::to_string(value);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  text_ += value ? "true" : "false";
}

void JsonWriter::Null() {
  BeforeValue();
  text_ += "null";
}

}  // namespace shell
