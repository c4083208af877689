// A small writer of JSON text, for the summary a run without a screen gives
// scripts (--json). Texts of the programs are code page 437 and go out as
// UTF-8; control characters are escaped, so the text stays one line.
#ifndef SHELL_JSON_WRITER_H_
#define SHELL_JSON_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Builds one JSON value. Keys and values are added in order; the writer
// puts the commas and colons. A value in an object follows its Key().
class JsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(std::string_view name);  // ASCII
  // A text already in UTF-8.
  void String(std::string_view utf8);
  // A text of the programs' own (paths, titles, screen lines).
  void Cp437String(std::string_view cp437);
  void Number(int64_t value);
  void Bool(bool value);
  void Null();

  const std::string& Text() const { return text_; }

 private:
  void BeforeValue();

  std::string text_;
  // Per open object or array: whether it holds a member yet.
  std::vector<bool> has_member_;
  bool after_key_ = false;
};

// `text` as a JSON string literal, quotes included. `cp437` says whether its
// bytes from 128 on are code page 437 characters (else UTF-8, as is).
std::string JsonString(std::string_view text, bool cp437);

}  // namespace shell

#endif  // SHELL_JSON_WRITER_H_
