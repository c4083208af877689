// What a dry run of ORDL leaves to show what its sort would do: CHANGES.TXT
// in the output folder lists every title the filters would change (the
// recipe as it stands, its new title and new number) and how many recipes
// would move to another number in each database. A real run writes none.
#ifndef SORTER_CHANGE_PREVIEW_H_
#define SORTER_CHANGE_PREVIEW_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace sorter {

inline constexpr std::string_view kChangesFile = "CHANGES.TXT";

// What the re-sort of one database changes (or would change).
struct DatabaseChanges {
  int32_t recipes = 0;         // records copied
  int32_t titles_changed = 0;  // whose title text is not the one they had
  int32_t recipes_moved = 0;   // whose number is not the one they had
};

class ChangePreview {
 public:
  // Creates OutputPath + CHANGES.TXT anew and writes its head.
  void Begin();
  // One entry: the recipe as it stands, then its title and number after
  // the sort.
  void TitleChanged(const std::string& directory, int32_t old_number,
                    int32_t new_number, std::string_view old_title,
                    std::string_view new_title);
  // The count line of a database, after its entries.
  void DatabaseDone(const std::string& directory,
                    const DatabaseChanges& changes);
  // The closing count line; closes the file.
  void End();

 private:
  platform::DosFile file_;
  std::string line_;
  int64_t titles_changed_ = 0;
  int64_t recipes_moved_ = 0;
};

}  // namespace sorter

#endif  // SORTER_CHANGE_PREVIEW_H_
