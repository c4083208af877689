// One 634-byte record of INDEX.MME. The suite interprets only the title,
// the five category slots and the status word; every other byte is carried
// through unchanged.
#ifndef MMDB_RECIPE_RECORD_H_
#define MMDB_RECIPE_RECORD_H_

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace mmdb {

inline constexpr int kRecordSize = 634;
inline constexpr int kTitleWidth = 60;
inline constexpr int kCategoryWidth = 11;
inline constexpr int kCategorySlots = 5;
// Where slot 1 begins: its length byte, then its 11 characters.
inline constexpr int kFirstCategoryOffset = 61;

struct RecipeIndexRecord {
  char bytes[kRecordSize];
};

// The first L title characters, L the length byte (all 60 when above 60).
std::string TitleText(const RecipeIndexRecord& record);
// The same characters as a view on the record's own bytes, so that walking
// a database costs no allocation per recipe.
inline std::string_view TitleView(const RecipeIndexRecord& record) {
  const int length =
      std::min<int>(static_cast<unsigned char>(record.bytes[0]), kTitleWidth);
  return std::string_view(record.bytes + 1, length);
}
// Stores the text cut or padded to 60; the length byte becomes the length
// without trailing spaces.
void SetTitleText(RecipeIndexRecord& record, std::string_view text);

// Slot k, 1 to 5: the first L of its 11 characters (all 11 when L > 11).
std::string CategoryText(const RecipeIndexRecord& record, int k);
// The same characters as a view on the record's own bytes.
inline std::string_view CategoryView(const RecipeIndexRecord& record, int k) {
  const char* slot =
      record.bytes + kFirstCategoryOffset + (k - 1) * (1 + kCategoryWidth);
  const int length =
      std::min<int>(static_cast<unsigned char>(slot[0]), kCategoryWidth);
  return std::string_view(slot + 1, length);
}
// The 11 stored characters of slot k, whatever its length byte says.
std::string StoredCategoryCharacters(const RecipeIndexRecord& record, int k);
int CategoryLength(const RecipeIndexRecord& record, int k);
void SetCategoryText(RecipeIndexRecord& record, int k, std::string_view name);

// Bytes 121 and 122, little-endian, as a signed 16-bit value.
int16_t StatusValue(const RecipeIndexRecord& record);
bool IsFlaggedForDeletion(const RecipeIndexRecord& record);

inline int32_t RecipeNumber(int32_t record_number) { return record_number - 1; }

}  // namespace mmdb

#endif  // MMDB_RECIPE_RECORD_H_
