#include "titlework/title_gathering.h"

#include <algorithm>

#include "mmdb/index_file_steps.h"
#include "mmdb/recipe_index.h"
#include "mmdb/recipe_record.h"
#include "mmdb/work_file_line.h"
#include "platform/dos_file.h"
#include "platform/picture.h"
#include "platform/screen.h"
#include "shell/database_selection.h"
#include "shell/furniture.h"
#include "shell/progress_figures.h"
#include "shell/run_summary.h"
#include "titlework/outside_sort.h"

namespace titlework {
namespace {

// With more than one database listed the percentage is labelled as the
// current database's own, since the count runs on across databases.
void DrawGatheringBox() {
  const auto normal = shell::ColorPair::kNormal;
  shell::PrintAt(11, 15, "Titles gathered to process:              ", normal);
  if (shell::SeveralDatabasesListed()) {
    shell::PrintAt(12, 15, "(% for this database only):              ", normal);
  } else {
    shell::PrintAt(12, 41, ":", normal);
  }
  shell::DrawBox(9, 13, 14, 56, shell::BoxStyle::kDouble);
}

// Appends the lines of one database; `gathered` counts over all of them.
void GatherDatabase(const std::string& directory, int number,
                    const TitleKeyFunction& key_of, bool include_flagged,
                    int32_t* gathered) {
  AnnounceDatabase(directory, number);
  platform::DosFile index;
  platform::DosFile work;
  index.Open(mmdb::LiveIndexPath(directory), platform::OpenMode::kReadOnly);
  work.Open(kWorkFile, platform::OpenMode::kAppend);
  DrawGatheringBox();

  const int32_t count = mmdb::RecordCount(index);
  std::string key;
  std::string line;
  // Room for a line per recipe is set aside at once: found blocks write
  // quicker than blocks reserved page by page. The last recipe's line is
  // the longest.
  if (count > 1) {
    mmdb::BuildWorkFileLine("", "", mmdb::RecipeNumber(count), directory,
                            &line);
    work.ReserveRoomToAppend(int64_t{count - 1} *
                             static_cast<int64_t>(line.size() + 2));
  }
  const int32_t gathered_before = *gathered;
  shell::CountAndShare progress(11, 45, 12, 48);
  for (int32_t n = 2; n <= count; ++n) {
    const mmdb::RecipeIndexRecord& record = mmdb::ViewRecord(index, n);
    if (mmdb::IsFlaggedForDeletion(record) && !include_flagged) continue;
    ++*gathered;
    progress.Step(*gathered, static_cast<double>(n) / count * 100);
    const std::string_view title = mmdb::TitleView(record);
    key_of(title, &key);
    mmdb::BuildWorkFileLine(key, title, mmdb::RecipeNumber(n), directory,
                            &line);
    work.WriteLine(line);
  }
  progress.Finish();
  work.Close();
  index.Close();
  shell::NoteDatabaseFigure("recipes_read", std::max(count - 1, 0));
  shell::NoteDatabaseFigure("titles_gathered", *gathered - gathered_before);
}

}  // namespace

void AnnounceDatabase(const std::string& directory, int number) {
  platform::Locate(6, 1);
  platform::PrintLine(platform::FormatPicture(
      "Building work file from Database File ##:", number));
  platform::Print("     " + directory + "INDEX.MME...               ");
}

int32_t GatherTitles(const TitleKeyFunction& key_of, bool include_flagged) {
  shell::PlainHeader();
  platform::DosFile work;
  RemoveWorkFilesOnInterrupt();
  work.Open(kWorkFile, platform::OpenMode::kCreateFresh);
  work.Close();
  int32_t gathered = 0;
  shell::ForEachDatabase([&](const std::string& directory, int number) {
    GatherDatabase(directory, number, key_of, include_flagged, &gathered);
  });
  return gathered;
}

}  // namespace titlework
