/*
 * Gathers the titles with their keys and then has them sorted, each step under its own section
 * number for error reports.
 */
#include "dupfind/work_file.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "dupfind/title_key.h"
#include "dupfind/twnl_counts.h"
#include "dupfind/twnl_fields.h"
#include "dupfind/twnl_sections.h"
#include "shell/state.h"
#include "titlework/outside_sort.h"
#include "titlework/title_gathering.h"

namespace dupfind {

void BuildWorkFile() {
  {
    shell::ScopedSection section(kGatheringSection);
    // Read once, ahead of the gathering, as the callback runs for each title.
    const TitleKeyOptions options = ReadTitleKeyOptions();
    Counts().titles_gathered += titlework::GatherTitles(
        [&options](std::string_view title, std::string* key) {
          BuildTitleKey(title, options, key);
        },
        shell::OptionOn(kIncludeFlaggedForDeletion));
  }
  shell::ScopedSection section(kSortingSection);
  // The sort gets the total just updated, so gathering has to come first.
  titlework::RunOutsideSort(Counts().titles_gathered);
}

}  // namespace dupfind
