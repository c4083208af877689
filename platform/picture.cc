#include "platform/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {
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

namespace {

// The digits of `value` right to left, ending before `end`, with a comma
// before each three when `commas`; returns where they begin.
char* PutDigitsBefore(uint64_t value, bool commas, char* end) {
  char* first = end;
  int in_group = 0;
  do {
    if (commas && in_group == 3) {
      *--first = ',';
      in_group = 0;
    }
    *--first = static_cast<char>('0' + value % 10);
    value /= 10;
    ++in_group;
  } while (value != 0);
  return first;
}

}  // namespace

void FormatCount(std::string_view picture, int64_t n, std::string* text) {
  // Made right to left in place and handed over in one piece: a figure
  // goes into a line for many of the recipes.
  bool commas = false;
  for (const char c : picture) commas = commas || c == ',';
  char figure[48];
  char* const end = figure + sizeof figure;
  const uint64_t value = n < 0 ? 0 - static_cast<uint64_t>(n) : n;
  char* first = PutDigitsBefore(value, commas, end);
  if (n < 0) *--first = '-';

  const size_t count = static_cast<size_t>(end - first);
  const size_t width = picture.size();
  if (count > width) {
    *--first = '%';
    text->assign(first, end);
  } else if (width - count <= static_cast<size_t>(first - figure)) {
    first -= width - count;
    std::fill_n(first, width - count, ' ');
    text->assign(first, end);
  } else {
    text->assign(width - count, ' ');
    text->append(first, end);
  }
}

void PutSixPlaceCount(int64_t n, bool commas, char* out) {
  char* const first =
      PutDigitsBefore(static_cast<uint64_t>(n), commas, out + 6);
  std::fill(out, first, ' ');
}

}  // namespace platform
