// Case changes that touch only the letters a to z and A to Z, so the code
// page 437 bytes above 127 in generated texts stay as they are.
#ifndef TOOLS_ASCII_CASE_H_
#define TOOLS_ASCII_CASE_H_

#include <string>

namespace tools {

std::string AsciiUpper(std::string text);
std::string AsciiLower(std::string text);

}  // namespace tools

#endif  // TOOLS_ASCII_CASE_H_
