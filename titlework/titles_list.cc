#include "titlework/titles_list.h"

#include <string>

#include "mmdb/work_file_line.h"
#include "shell/furniture.h"
#include "shell/progress_figures.h"
#include "shell/state.h"
#include "titlework/outside_sort.h"

namespace titlework {

void WriteSortedTitles(ListHeadWriter write_head, int32_t total) {
  int32_t written = 0;
  shell::PlainHeader();
  platform::DosFile sorted;
  platform::DosFile list;
  sorted.Open(kSortedWorkFile, platform::OpenMode::kInput);
  list.Open(shell::State().output_path + "TITLES.TXT",
            platform::OpenMode::kOutput);
  write_head(list);
  // Room is set aside for each line counted but its directory, whose
  // length the count does not tell: never more than the list takes, so
  // no room is left over beyond its end. The entry of a line without one
  // is that much, its line end aside.
  std::string entry;
  mmdb::BuildEntryLine("", &entry);
  list.ReserveRoomToAppend(int64_t{total} *
                           static_cast<int64_t>(entry.size() + 2));

  const auto normal = shell::ColorPair::kNormal;
  shell::PrintAt(11, 15, "Saving sorted titles list: ", normal);
  shell::PrintAt(12, 40, ":", normal);
  shell::DrawBox(9, 13, 14, 54, shell::BoxStyle::kDouble);

  std::string_view line;
  shell::CountAndShare progress(11, 43, 12, 46);
  while (!sorted.AtEnd()) {
    ++written;
    // A sorted file with lines the count did not see has no total to take
    // a share of.
    progress.Step(written, total == 0 ? 0 : written * 100.0 / total);
    sorted.ReadLineView(&line);
    mmdb::BuildEntryLine(line, &entry);
    list.WriteLine(entry);
  }
  progress.Finish();
  list.Close();
  sorted.Close();
}

}  // namespace titlework
