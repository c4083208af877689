// Numbers printed through fixed pictures such as "#,###,###", "###.##%" or
// " ## seconds": each "#" is a digit position, a "," among them is a
// position too and asks for thousands commas, a "." marks the decimal point
// and the number is rounded to the positions after it. The number is
// right-aligned and blank-filled; the rest of the picture is printed as it
// stands. A number too wide for its positions is printed whole after "%".
#ifndef PLATFORM_PICTURE_H_
#define PLATFORM_PICTURE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

std::string FormatPicture(std::string_view picture, double value);

// The decimal digits of n with thousands commas: 1234567 gives 1,234,567.
std::string FormatWithCommas(long long n);

// The same texts made without a trip through printf, for the figures made
// once per record: a whole number through a picture of "#" and "," only
// ("#,###,###", "##,###"), into *text.
void FormatCount(std::string_view picture, int64_t n, std::string* text);
// The same for a six-place picture, "##,###" with `commas` or "######",
// and a number that fits it (0 to 99,999 or 0 to 999,999), written into the
// six characters at `out`: for the lines made for every recipe.
void PutSixPlaceCount(int64_t n, bool commas, char* out);

}  // namespace platform

#endif  // PLATFORM_PICTURE_H_
