#include "mmdb/recipe_record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace mmdb {
namespace {

constexpr int kTitleOffset = 0;
constexpr int kSlotSize = 1 + kCategoryWidth;
constexpr int kStatusOffset = 121;

// The significant characters of a length-prefixed field: a length byte
// above the field's width (the records are never validated) means the
// whole field.
std::string FieldText(const char* field, int width) {
  int length = std::min<int>(static_cast<unsigned char>(field[0]), width);
  return std::string(field + 1, length);
}

// Stores `text` cut or padded with spaces to the field's width and sets the
// length byte to what is left without trailing spaces, so a padded field
// reads back as the text it was given. The width is a constant, so that the
// usual case, a text of the full width, is a fixed copy.
template <int kWidth>
void SetFieldText(char* field, std::string_view text) {
  const char* const source = text.data();
  size_t length = std::min<size_t>(text.size(), kWidth);
  if (length == kWidth) {
    std::memcpy(field + 1, source, kWidth);
  } else {
    // An empty view may hold no pointer, which memcpy must not be given.
    if (length > 0) std::memcpy(field + 1, source, length);
    std::memset(field + 1 + length, ' ', kWidth - length);
  }
  // The trailing blanks are looked for in the text, not in the bytes just
  // stored, which the processor would first have to put together again;
  // most texts end in a run of them: eight at a time, then one by one.
  constexpr uint64_t kEightBlanks = 0x2020202020202020ull;
  for (uint64_t last_eight; length >= 8; length -= 8) {
    std::memcpy(&last_eight, source + length - 8, 8);
    if (last_eight != kEightBlanks) break;
  }
  while (length > 0 && source[length - 1] == ' ') --length;
  field[0] = static_cast<char>(length);
}

const char* Slot(const RecipeIndexRecord& record, int k) {
  return record.bytes + kFirstCategoryOffset + (k - 1) * kSlotSize;
}

char* Slot(RecipeIndexRecord& record, int k) {
  return record.bytes + kFirstCategoryOffset + (k - 1) * kSlotSize;
}

}  // namespace

std::string TitleText(const RecipeIndexRecord& record) {
  return FieldText(record.bytes + kTitleOffset, kTitleWidth);
}

void SetTitleText(RecipeIndexRecord& record, std::string_view text) {
  SetFieldText<kTitleWidth>(record.bytes + kTitleOffset, text);
}

std::string CategoryText(const RecipeIndexRecord& record, int k) {
  return FieldText(Slot(record, k), kCategoryWidth);
}

std::string StoredCategoryCharacters(const RecipeIndexRecord& record, int k) {
  return std::string(Slot(record, k) + 1, kCategoryWidth);
}

int CategoryLength(const RecipeIndexRecord& record, int k) {
  return static_cast<unsigned char>(Slot(record, k)[0]);
}

void SetCategoryText(RecipeIndexRecord& record, int k, std::string_view name) {
  SetFieldText<kCategoryWidth>(Slot(record, k), name);
}

int16_t StatusValue(const RecipeIndexRecord& record) {
  auto low = static_cast<unsigned char>(record.bytes[kStatusOffset]);
  auto high = static_cast<unsigned char>(record.bytes[kStatusOffset + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(low | high << 8));
}

bool IsFlaggedForDeletion(const RecipeIndexRecord& record) {
  return StatusValue(record) >= 30000;
}

}  // namespace mmdb
