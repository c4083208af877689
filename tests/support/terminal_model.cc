/*
 * Replays a program's output onto a grid of CP437 bytes, as a terminal would show it. Feed splits
 * the bytes into escape sequences, control bytes and UTF-8 characters; Csi moves the cursor or
 * blanks cells, and Put stores one character at the cursor. A sequence or character cut off at the
 * end of one call waits in pending_ for the next, so output may arrive in pieces of any size. The
 * cursor counts from 0 inside, while the rows callers name count from 1.
 */
#include "tests/support/terminal_model.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"

namespace testing_support {
namespace {

constexpr unsigned char kEsc = 0x1b;
// Longer than any sequence the programs send; anything longer is noise.
constexpr size_t kMostSequence = 64;

// The numbers of a parameter text such as "12;40" ("?" and blanks
// ignored); a missing number is 0.
int Parameter(std::string_view parameters, int index) {
  // For "12;40", index 1 returns past the 12 at the semicolon and ends the loop with 40; index 2
  // is never reached and gives 0.
  int current = 0;
  int value = 0;
  for (char c : parameters) {
    if (c == ';') {
      if (current == index) return value;
      ++current;
      value = 0;
    } else if (c >= '0' && c <= '9') {
      // The cap keeps a long run of digits from overflowing int.
      value = std::min(value * 10 + (c - '0'), 100000);
    }
  }
  return current == index ? value : 0;
}

// The length of the UTF-8 character that begins with `lead`, 0 when it
// cannot begin one.
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  if (lead >= 0xe0) return lead <= 0xef ? 3 : 0;
  // 0x80 to 0xbf only continue a character, and 0xc0 and 0xc1 could begin only overlong forms.
  if (lead >= 0xc2) return 2;
  return 0;
}

}  // namespace

TerminalModel::TerminalModel() { Clear(); }

void TerminalModel::Clear() { std::memset(cells_, ' ', sizeof cells_); }

void TerminalModel::Put(unsigned char byte) {
  cells_[row_][column_] = static_cast<char>(byte);
  // Autowrap is off: the last column takes every further character.
  if (column_ < kColumns - 1) ++column_;
}

void TerminalModel::Csi(std::string_view parameters, char final_byte) {
  const int first = Parameter(parameters, 0);
  switch (final_byte) {
    case 'H':
    case 'f':
      // A missing number is 0 and clamps to 1, so a bare ESC[H goes to the top left corner.
      row_ = std::clamp(first, 1, kRows) - 1;
      column_ = std::clamp(Parameter(parameters, 1), 1, kColumns) - 1;
      break;
    case 'J':
      if (first == 2) {
        ++clears_;
        Clear();
      } else if (first == 0) {
        // From the cursor to the end of the screen: the rest of this row, then the full rows
        // below.
        std::memset(&cells_[row_][column_], ' ', kColumns - column_);
        for (int r = row_ + 1; r < kRows; ++r) {
          std::memset(cells_[r], ' ', kColumns);
        }
      }
      break;
    case 'K':
      std::memset(&cells_[row_][column_], ' ', kColumns - column_);
      break;
    case 'A':
      // A missing or zero count moves by one, and the cursor stops at the edge.
      row_ = std::max(0, row_ - std::max(first, 1));
      break;
    case 'B':
      row_ = std::min(kRows - 1, row_ + std::max(first, 1));
      break;
    case 'C':
      column_ = std::min(kColumns - 1, column_ + std::max(first, 1));
      break;
    case 'D':
      column_ = std::max(0, column_ - std::max(first, 1));
      break;
    default:  // colours, modes: nothing to show
      break;
  }
}

void TerminalModel::Feed(std::string_view bytes) {
  std::string data = pending_;
  data.append(bytes);
  pending_.clear();
  size_t i = 0;
  while (i < data.size()) {
    const unsigned char c = static_cast<unsigned char>(data[i]);
    if (c == kEsc) {
      // break leaves i at the ESC, so the unfinished sequence is kept for the next call.
      if (i + 1 >= data.size()) break;
      if (data[i + 1] != '[') {
        i += 2;  // two-byte sequences; the programs send none with more
        continue;
      }
      size_t end = i + 2;
      // Parameter bytes lie below 0x40, so the first byte from 0x40 to 0x7e ends the sequence.
      while (end < data.size() && !(data[end] >= 0x40 && data[end] <= 0x7e)) {
        ++end;
      }
      if (end >= data.size()) {
        // Without this limit, a sequence that never ends would make pending_ grow and swallow all
        // later output.
        if (data.size() - i > kMostSequence) {
          i = data.size();
          continue;
        }
        break;
      }
      Csi(std::string_view(data).substr(i + 2, end - i - 2), data[end]);
      i = end + 1;
      continue;
    }
    if (c < 0x20 || c == 0x7f) {
      switch (c) {
        case '\r':
          column_ = 0;
          break;
        case '\n':
          row_ = std::min(row_ + 1, kRows - 1);
          break;
        case '\b':
          column_ = std::max(column_ - 1, 0);
          break;
        case '\a':
          ++bells_;
          break;
        default:
          ++stray_controls_;
          break;
      }
      ++i;
      continue;
    }
    if (c < 0x80) {
      Put(c);
      ++i;
      continue;
    }
    const size_t length = Utf8Length(c);
    if (length == 0) {
      Put('?');
      ++i;
      continue;
    }
    if (i + length > data.size()) break;
    // The mask keeps the lead's payload bits, 0x1f for length 2. The bytes c3 a9 give 3, then 3 <<
    // 6 | 0x29 = 0xe9.
    char32_t code_point = c & (0x7f >> length);
    bool valid = true;
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(data[i + k]);
      valid = valid && (next & 0xc0) == 0x80;
      code_point = (code_point << 6) | (next & 0x3f);
    }
    const int byte = valid ? platform::Cp437FromUnicode(code_point) : -1;
    Put(byte < 0 ? '?' : static_cast<unsigned char>(byte));
    // After a bad character only its lead is skipped, so an ESC or letter that followed it is
    // still read.
    i += valid ? length : 1;
  }
  pending_ = data.substr(i);
}

std::string TerminalModel::Row(int row) const {
  // The cells have no ending NUL, so the length must be given.
  return std::string(cells_[row - 1], kColumns);
}

std::string TerminalModel::Text() const {
  std::string text;
  for (int row = 1; row <= kRows; ++row) text += Row(row) + "\n";
  return text;
}

std::string TerminalModel::GlyphText() const {
  std::string text;
  for (int row = 1; row <= kRows; ++row) {
    std::string cells = Row(row);
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, which erases the whole
    // row.
    cells.erase(cells.find_last_not_of(' ') + 1);
    if (row > 1) text += '\n';
    for (char c : cells) {
      text += platform::Cp437Glyph(static_cast<uint8_t>(c));
    }
  }
  return text;
}

// Each row is searched by itself, so text that runs over a row's end is not found.
bool TerminalModel::Contains(std::string_view text) const {
  for (int row = 1; row <= kRows; ++row) {
    if (Row(row).find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace testing_support
