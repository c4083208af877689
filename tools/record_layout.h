// Byte layout of the two database files the suite reads: the 634-byte
// records of INDEX.MME and the category table CATFILE.MME.
#ifndef TOOLS_RECORD_LAYOUT_H_
#define TOOLS_RECORD_LAYOUT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

inline constexpr int kRecordSize = 634;
inline constexpr int kTitleOffset = 0;  // length byte, then the text
inline constexpr int kTitleWidth = 60;
inline constexpr int kCategorySlots = 5;
inline constexpr int kFirstSlotOffset = 61;
inline constexpr int kSlotSize = 12;  // length byte + 11 characters
inline constexpr int kCategoryWidth = 11;
inline constexpr int kStatusOffset = 121;
inline constexpr int kFillerOffset = 123;
inline constexpr int kFlaggedStatus = 30000;

inline constexpr int kCategoryFileSize = 1802;
inline constexpr int kCategoryRecords = 150;
inline constexpr int kCategoryCountOffset = 1800;

// Offset of category slot k (1 to 5) inside a record.
constexpr int SlotOffset(int k) {
  return kFirstSlotOffset + kSlotSize * (k - 1);
}

// Stores a length byte at `offset` and the text after it, cut to `width`
// and padded with spaces, the way the suite writes its fields.
void PutField(std::string* buffer, int offset, int width,
              std::string_view text);

// What a field can look like in a database that was edited for years: a
// length byte that disagrees with the text, or an old longer text left
// behind after the significant characters.
struct FieldOddity {
  int length_byte = -1;  // 0..255 replaces the length byte; -1 keeps it
  std::string tail;      // written right after the significant characters
};

// Applies `oddity` to the field PutField wrote at `offset`; the tail is cut
// at the field's width, so the next field is never touched.
void ApplyOddity(std::string* buffer, int offset, int width,
                 const FieldOddity& oddity);

// Writes `value` as a little-endian signed 16-bit word.
void PutInt16(std::string* buffer, int offset, int16_t value);
int16_t GetInt16(std::string_view buffer, int offset);

// Overwrites `count` bytes from `offset` with bytes drawn from `seed`.
void FillPseudoRandom(std::string* buffer, int offset, int count,
                      uint64_t seed);

// One INDEX.MME record: the title, up to five categories (an empty text is
// an empty slot; more than five are ignored), the status word, and bytes
// 123 to 633 drawn from filler_seed.
std::string MakeRecord(std::string_view title,
                       const std::vector<std::string>& categories,
                       int16_t status, uint32_t filler_seed);

// A CATFILE.MME image: the first 150 names as 12-byte records (unused
// records blank) and their count at offset 1800.
std::string MakeCategoryFile(const std::vector<std::string>& names);

}  // namespace tools

#endif  // TOOLS_RECORD_LAYOUT_H_
