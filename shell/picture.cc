#include "shell/picture.h"

#include <cmath>
#include <cstdio>

namespace shell {
namespace {

std::string InsertCommas(const std::string& digits) {
  std::string s = digits;
  for (int i : {3, 7, 11, 15, 19, 23}) {
    if (static_cast<int>(s.size()) > i) s.insert(s.size() - i, ",");
  }
  return s;
}

// The digits of `magnitude` rounded to `decimals` places. A value that lies
// exactly halfway goes up, the way a figure is rounded by hand: printf
// would send it to the even digit and show a share of 0.125 as 0.12.
std::string RoundedDigits(double magnitude, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double scaled = magnitude * scale;
  // The product is exact when fma finds nothing left over; only then is a
  // fraction of one half a true half and not the rounding of the product.
  const bool exact = std::fma(magnitude, scale, -scaled) == 0;
  const double whole = std::floor(scaled);
  if (exact && scaled - whole == 0.5) magnitude = (whole + 1) / scale;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, magnitude);
  return buffer;
}

}  // namespace

std::string FormatWithCommas(long long n) {
  bool negative = n < 0;
  std::string digits = std::to_string(negative ? -n : n);
  std::string s = InsertCommas(digits);
  return negative ? "-" + s : s;
}

std::string FormatPicture(std::string_view picture, double value) {
  // The number field: the first run of "#" with "," and "." among them.
  size_t start = picture.find('#');
  if (start == std::string_view::npos) return std::string(picture);
  size_t end = start;
  bool commas = false;
  int decimals = -1;
  while (end < picture.size()) {
    char c = picture[end];
    if (c == '#') {
      if (decimals >= 0) ++decimals;
    } else if (c == ',' && decimals < 0) {
      commas = true;
    } else if (c == '.' && decimals < 0 && end + 1 < picture.size() &&
               picture[end + 1] == '#') {
      decimals = 0;
    } else {
      break;
    }
    ++end;
  }
  int width = static_cast<int>(end - start);
  if (decimals < 0) decimals = 0;

  std::string number = RoundedDigits(std::fabs(value), decimals);
  if (commas) {
    size_t point = number.find('.');
    std::string whole = number.substr(0, point);
    std::string fraction =
        point == std::string::npos ? "" : number.substr(point);
    number = InsertCommas(whole) + fraction;
  }
  bool negative =
      value < 0 && number.find_first_not_of("0.,") != std::string::npos;
  if (negative) number = "-" + number;
  if (static_cast<int>(number.size()) > width) {
    number = "%" + number;
  } else {
    number = std::string(width - number.size(), ' ') + number;
  }
  return std::string(picture.substr(0, start)) + number +
         std::string(picture.substr(end));
}

}  // namespace shell
