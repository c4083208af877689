/*
 * Builds and alters the fixed-size images in memory. A text field is a length byte followed by a
 * fixed width of characters padded with spaces, and integers are stored low byte first. The
 * functions write in place and never resize, so the buffer must already cover the field.
 */
#include "tools/record_layout.h"

#include <algorithm>

#include "tools/random_source.h"

namespace tools {

// Uses width + 1 bytes from offset on; text that is too long is cut.
void PutField(std::string* buffer, int offset, int width,
              std::string_view text) {
  const size_t length = std::min(text.size(), static_cast<size_t>(width));
  (*buffer)[offset] = static_cast<char>(length);
  std::copy_n(text.begin(), length, buffer->begin() + offset + 1);
  std::fill_n(buffer->begin() + offset + 1 + length, width - length, ' ');
}

// The tail is cut to the padding left in the field. At width 11, a 5-letter name leaves room for 6
// bytes, so "s with Cream" becomes "s with". The length byte is replaced last, because the old one
// locates the tail.
void ApplyOddity(std::string* buffer, int offset, int width,
                 const FieldOddity& oddity) {
  const int length = std::min(
      static_cast<int>(static_cast<uint8_t>((*buffer)[offset])), width);
  const int room = width - length;
  const int take = std::min(static_cast<int>(oddity.tail.size()), room);
  std::copy_n(oddity.tail.begin(), take, buffer->begin() + offset + 1 + length);
  if (oddity.length_byte >= 0) {
    (*buffer)[offset] = static_cast<char>(oddity.length_byte & 0xFF);
  }
}

void PutInt16(std::string* buffer, int offset, int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  (*buffer)[offset] = static_cast<char>(bits & 0xFF);
  (*buffer)[offset + 1] = static_cast<char>(bits >> 8);
}

int16_t GetInt16(std::string_view buffer, int offset) {
  // Going through uint8_t prevents sign extension: bytes FF FF give 65535, then -1.
  const auto low = static_cast<uint8_t>(buffer[offset]);
  const auto high = static_cast<uint8_t>(buffer[offset + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

void FillPseudoRandom(std::string* buffer, int offset, int count,
                      uint64_t seed) {
  RandomSource random(seed);
  // Each draw yields eight bytes; a count of 10 uses two from the second draw.
  for (int i = 0; i < count; i += 8) {
    uint64_t bits = random.Next();
    for (int j = 0; j < 8 && i + j < count; ++j, bits >>= 8) {
      (*buffer)[offset + i + j] = static_cast<char>(bits & 0xFF);
    }
  }
}

std::string MakeRecord(std::string_view title,
                       const std::vector<std::string>& categories,
                       int16_t status, uint32_t filler_seed) {
  std::string record(kRecordSize, ' ');
  PutField(&record, kTitleOffset, kTitleWidth, title);
  for (int k = 1; k <= kCategorySlots; ++k) {
    const size_t index = static_cast<size_t>(k - 1);
    PutField(&record, SlotOffset(k), kCategoryWidth,
             index < categories.size() ? categories[index] : "");
  }
  PutInt16(&record, kStatusOffset, status);
  FillPseudoRandom(&record, kFillerOffset, kRecordSize - kFillerOffset,
                   filler_seed);
  return record;
}

// Names beyond kCategoryRecords are dropped, and the stored count is the reduced one.
std::string MakeCategoryFile(const std::vector<std::string>& names) {
  std::string file(kCategoryFileSize, ' ');
  const int count = std::min(static_cast<int>(names.size()), kCategoryRecords);
  for (int k = 0; k < kCategoryRecords; ++k) {
    PutField(&file, kSlotSize * k, kCategoryWidth,
             k < count ? std::string_view(names[k]) : std::string_view());
  }
  PutInt16(&file, kCategoryCountOffset, static_cast<int16_t>(count));
  return file;
}

}  // namespace tools
