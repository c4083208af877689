// The valid categories of one database, loaded from its CATFILE.MME.
#ifndef MMDB_CATEGORY_TABLE_H_
#define MMDB_CATEGORY_TABLE_H_

#include <string>

#include "platform/dos_file.h"

namespace mmdb {

inline constexpr int kCategoryTableSize = 152;  // entries 0 to 151

struct CategoryTable {
  // 11-character names; entry 0 belongs to the category picker.
  std::string entries[kCategoryTableSize];
  int category_count = 0;
};

CategoryTable& TheCategoryTable();

// Reads directory + "CATFILE.MME" into TheCategoryTable(). `file` is left
// open on the category file until the caller closes it with the database.
void LoadCategoryTable(const std::string& directory, platform::DosFile& file);

}  // namespace mmdb

#endif  // MMDB_CATEGORY_TABLE_H_
