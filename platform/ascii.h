// Upper-casing as DOS did it for these programs: only the letters a to z
// change, so the code page 437 bytes above 127 stay as they are.
#ifndef PLATFORM_ASCII_H_
#define PLATFORM_ASCII_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

inline void AsciiUpperInPlace(char* text, size_t size) {
  for (size_t i = 0; i < size; ++i) text[i] = AsciiUpper(text[i]);
}

inline void AsciiUpperInPlace(std::string* text) {
  AsciiUpperInPlace(text->data(), text->size());
}

inline std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  AsciiUpperInPlace(&upper);
  return upper;
}

}  // namespace platform

#endif  // PLATFORM_ASCII_H_
