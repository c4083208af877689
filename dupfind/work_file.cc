#include "dupfind/work_file.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "dupfind/title_key.h"
#include "dupfind/twnl_counts.h"
#include "dupfind/twnl_fields.h"
#include "dupfind/twnl_sections.h"
#include "mmdb/outside_sort.h"
#include "mmdb/title_gathering.h"
#include "shell/state.h"

namespace dupfind {

void BuildWorkFile() {
  {
    shell::ScopedSection section(kGatheringSection);
    const TitleKeyOptions options = ReadTitleKeyOptions();
    Counts().titles_gathered += mmdb::GatherTitles(
        [&options](std::string_view title, std::string* key) {
          BuildTitleKey(title, options, key);
        },
        shell::OptionOn(kIncludeFlaggedForDeletion));
  }
  shell::ScopedSection section(kSortingSection);
  mmdb::RunOutsideSort(Counts().titles_gathered);
}

}  // namespace dupfind
