#include "sorter/list_work_file.h"

#include <string>

#include "mmdb/outside_sort.h"
#include "mmdb/recipe_index.h"
#include "mmdb/recipe_record.h"
#include "mmdb/work_file_line.h"
#include "platform/dos_file.h"
#include "platform/screen.h"
#include "shell/database_selection.h"
#include "shell/furniture.h"
#include "shell/picture.h"
#include "shell/state.h"
#include "sorter/ordl_sections.h"
#include "sorter/progress_figures.h"
#include "sorter/title_view.h"
#include "sorter/upper_case.h"

namespace sorter {
namespace {

void AnnounceDatabase(const std::string& directory, int number) {
  platform::Locate(6, 1);
  platform::PrintLine(shell::FormatPicture(
      "Building work file from Database File ##:", number));
  platform::Print("     " + directory + "INDEX.MME...               ");
}

// With more than one database listed the percentage is labelled as the
// current database's own, since the count runs on across databases.
void DrawGatheringBox() {
  const auto normal = shell::ColorPair::kNormal;
  shell::PrintAt(11, 15, "Titles gathered to process:              ", normal);
  if (shell::SecondEntryBeforeA()) {
    shell::PrintAt(12, 41, ":", normal);
  } else {
    shell::PrintAt(12, 15, "(% for this database only):              ", normal);
  }
  shell::DrawBox(9, 13, 14, 56, shell::BoxStyle::kDouble);
}

// Appends the lines of one database; `gathered` counts over all of them.
void GatherDatabase(const std::string& directory, int number,
                    int32_t* gathered) {
  AnnounceDatabase(directory, number);
  platform::DosFile index;
  platform::DosFile work;
  index.Open(directory + "INDEX.MME", platform::OpenMode::kReadOnly);
  work.Open(mmdb::kWorkFile, platform::OpenMode::kAppend);
  DrawGatheringBox();

  const int32_t count = mmdb::RecordCount(index);
  mmdb::RecipeIndexRecord record;
  std::string key;
  std::string counter;
  PercentFigure percent;
  const auto normal = shell::ColorPair::kNormal;
  for (int32_t r = 2; r <= count; ++r) {
    mmdb::ReadRecord(index, r, &record);
    if (mmdb::IsFlaggedForDeletion(record)) continue;
    ++*gathered;
    FormatCount("#,###,###", *gathered, &counter);
    shell::PrintAt(11, 45, counter, normal);
    shell::PrintAt(
        12, 48, FormatPercent(static_cast<double>(r) / count * 100, &percent),
        normal);
    const std::string_view title = TitleView(record);
    key.assign(title);
    UpperCaseInPlace(&key);
    work.WriteLine(
        mmdb::WorkFileLine(key, title, mmdb::RecipeNumber(r), directory));
  }
  work.Close();
  index.Close();
}

}  // namespace

int32_t BuildListWorkFile() {
  int32_t gathered = 0;
  {
    shell::ScopedSection section(kListGatheringSection);
    shell::PlainHeader();
    platform::DosFile work;
    work.Open(mmdb::kWorkFile, platform::OpenMode::kOutput);
    work.Close();
    shell::ForEachDatabase(
        [&gathered](const std::string& directory, int number) {
          GatherDatabase(directory, number, &gathered);
        });
  }
  shell::ScopedSection section(kListSortingSection);
  mmdb::RunOutsideSort(gathered);
  return gathered;
}

}  // namespace sorter
