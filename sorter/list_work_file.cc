/*
 * Gathers the titles under an upper-cased key, has them sorted outside, and returns the number
 * gathered, which the sort is given too.
 */
#include "sorter/list_work_file.h"

#include <string>
#include <string_view>

#include "platform/ascii.h"
#include "shell/state.h"
#include "sorter/ordl_sections.h"
#include "titlework/outside_sort.h"
#include "titlework/title_gathering.h"

namespace sorter {
namespace {

// The list is ordered by the title as stored, upper-cased.
void StoredTitleKey(std::string_view title, std::string* key) {
  key->assign(title);
  platform::AsciiUpperInPlace(key);
}

}  // namespace

int32_t BuildListWorkFile() {
  int32_t gathered;
  {
    // The block ends this section before the sort, so an error there is reported under 2700, not
    // 2600.
    shell::ScopedSection section(kListGatheringSection);
    gathered =
        titlework::GatherTitles(StoredTitleKey, /*include_flagged=*/false);
  }
  shell::ScopedSection section(kListSortingSection);
  titlework::RunOutsideSort(gathered);
  return gathered;
}

}  // namespace sorter
