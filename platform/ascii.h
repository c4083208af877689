// Upper-casing as DOS did it for these programs: only the letters a to z
// change, so the code page 437 bytes above 127 stay as they are.
#ifndef PLATFORM_ASCII_H_
#define PLATFORM_ASCII_H_

#include <string>
#include <string_view>

namespace platform {

constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

inline void AsciiUpperInPlace(std::string* text) {
  for (char& c : *text) c = AsciiUpper(c);
}

inline std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  AsciiUpperInPlace(&upper);
  return upper;
}

}  // namespace platform

#endif  // PLATFORM_ASCII_H_
