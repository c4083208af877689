#include "mmdb/category_table.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "mmdb/recipe_record.h"
#include "platform/failure.h"

namespace mmdb {
namespace {

constexpr int kCategoryRecordSize = 12;
constexpr int64_t kCountOffset = 1800;  // where a 151st record would begin
constexpr int kMostCategories = 150;
const std::string kBlankName(kCategoryWidth, ' ');

}  // namespace

CategoryTable& TheCategoryTable() {
  static CategoryTable table;
  return table;
}

void LoadCategoryTable(const std::string& directory, platform::DosFile& file) {
  CategoryTable& table = TheCategoryTable();
  // Entry 0 is the picker's; every other entry belongs to the database
  // being loaded, so nothing of the previous one can show through.
  table.category_count = 0;
  std::fill(table.entries + 1, table.entries + kCategoryTableSize, kBlankName);

  if (!file.Open(directory + "CATFILE.MME", platform::OpenMode::kReadOnly)) {
    return;
  }
  // A file without the count field, or with more categories than it has
  // room for, is damaged: cleaning recipes against a guessed table would
  // throw good categories away, so the run stops before any recipe of this
  // database is changed.
  if (file.Length() < kCountOffset + 2) {
    platform::ReportFailure(platform::kErrReadPastEnd,
                            directory + "CATFILE.MME",
                            "too short to hold its count of categories");
    return;
  }
  unsigned char count_bytes[2];
  if (!file.ReadAt(kCountOffset, reinterpret_cast<char*>(count_bytes), 2)) {
    return;
  }
  int16_t count = static_cast<int16_t>(
      static_cast<uint16_t>(count_bytes[0] | count_bytes[1] << 8));
  if (count > kMostCategories) {
    platform::ReportFailure(
        platform::kErrBadRecordNumber, directory + "CATFILE.MME",
        "counts " + std::to_string(count) + " categories, more than 150");
    return;
  }

  for (int k = 1; k <= count; ++k) {
    char record[kCategoryRecordSize];
    if (!file.ReadAt(int64_t{k - 1} * kCategoryRecordSize, record,
                     kCategoryRecordSize)) {
      return;
    }
    int length =
        std::min<int>(static_cast<unsigned char>(record[0]), kCategoryWidth);
    table.entries[k] = std::string(record + 1, length);
    table.entries[k].resize(kCategoryWidth, ' ');
    table.category_count = k;
  }
}

}  // namespace mmdb
