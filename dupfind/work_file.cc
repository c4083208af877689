#include "dupfind/work_file.h"

#include <cstdint>
#include <string>

#include "dupfind/title_key.h"
#include "dupfind/twnl_counts.h"
#include "dupfind/twnl_fields.h"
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

namespace dupfind {
namespace {

inline constexpr int kGatheringSection = 2700;
inline constexpr int kSortingSection = 2800;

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

// Appends the lines of one database; `running` counts over all databases.
void GatherDatabase(const std::string& directory, int number,
                    int32_t* running) {
  AnnounceDatabase(directory, number);
  platform::DosFile index;
  platform::DosFile work;
  index.Open(directory + "INDEX.MME", platform::OpenMode::kReadOnly);
  work.Open(mmdb::kWorkFile, platform::OpenMode::kAppend);
  DrawGatheringBox();

  const bool include_flagged = shell::OptionOn(kIncludeFlaggedForDeletion);
  const int32_t count = mmdb::RecordCount(index);
  mmdb::RecipeIndexRecord record;
  std::string key;
  const auto normal = shell::ColorPair::kNormal;
  for (int32_t n = 2; n <= count; ++n) {
    mmdb::ReadRecord(index, n, &record);
    if (mmdb::IsFlaggedForDeletion(record) && !include_flagged) continue;
    ++*running;
    shell::PrintAt(11, 45, shell::FormatPicture("#,###,###", *running), normal);
    shell::PrintAt(
        12, 48,
        shell::FormatPicture("###.##%", static_cast<double>(n) / count * 100),
        normal);
    const std::string title = mmdb::TitleText(record);
    BuildTitleKey(title, &key);
    work.WriteLine(
        mmdb::WorkFileLine(key, title, mmdb::RecipeNumber(n), directory));
  }
  work.Close();
  index.Close();
}

}  // namespace

void BuildWorkFile() {
  int32_t running = 0;
  {
    shell::ScopedSection section(kGatheringSection);
    shell::PlainHeader();
    platform::DosFile work;
    work.Open(mmdb::kWorkFile, platform::OpenMode::kOutput);
    work.Close();
    shell::ForEachDatabase(
        [&running](const std::string& directory, int number) {
          GatherDatabase(directory, number, &running);
        });
    Counts().titles_gathered += running;
  }
  shell::ScopedSection section(kSortingSection);
  mmdb::RunOutsideSort(Counts().titles_gathered);
}

}  // namespace dupfind
