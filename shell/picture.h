// Numbers printed through fixed pictures such as "#,###,###", "###.##%" or
// " ## seconds": each "#" is a digit position, a "," among them is a
// position too and asks for thousands commas, a "." marks the decimal point
// and the number is rounded to the positions after it. The number is
// right-aligned and blank-filled; the rest of the picture is printed as it
// stands. A number too wide for its positions is printed whole after "%".
#ifndef SHELL_PICTURE_H_
#define SHELL_PICTURE_H_

#include <string>
#include <string_view>

namespace shell {

std::string FormatPicture(std::string_view picture, double value);

// The decimal digits of n with thousands commas: 1234567 gives 1,234,567.
std::string FormatWithCommas(long long n);

}  // namespace shell

#endif  // SHELL_PICTURE_H_
