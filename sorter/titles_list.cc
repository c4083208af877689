#include "sorter/titles_list.h"

#include <cstdint>
#include <string>

#include "mmdb/outside_sort.h"
#include "mmdb/work_file_line.h"
#include "platform/dos_file.h"
#include "shell/furniture.h"
#include "shell/picture.h"
#include "shell/state.h"
#include "sorter/list_work_file.h"
#include "sorter/ordl_sections.h"
#include "sorter/progress_figures.h"

namespace sorter {

void WriteSortedTitlesList() {
  const int32_t total = BuildListWorkFile();
  shell::ScopedSection section(kTitlesListSection);
  int32_t written = 0;
  shell::PlainHeader();
  platform::DosFile sorted;
  platform::DosFile list;
  sorted.Open(mmdb::kSortedWorkFile, platform::OpenMode::kInput);
  list.Open(shell::State().output_path + "TITLES.TXT",
            platform::OpenMode::kOutput);
  list.WriteLine(mmdb::ColumnHeading("Title", "Number", "Database"));
  list.WriteLine(mmdb::ColumnHeading("-----", "------", "--------"));
  list.WriteLine("");

  const auto normal = shell::ColorPair::kNormal;
  shell::PrintAt(11, 15, "Saving sorted titles list: ", normal);
  shell::PrintAt(12, 40, ":", normal);
  shell::DrawBox(9, 13, 14, 54, shell::BoxStyle::kDouble);

  std::string line;
  std::string counter;
  PercentFigure percent;
  while (!sorted.AtEnd()) {
    ++written;
    FormatCount("#,###,###", written, &counter);
    shell::PrintAt(11, 43, counter, normal);
    // A sorted file with lines the count did not see (not written by this
    // run) has no total to take a share of.
    shell::PrintAt(
        12, 46,
        FormatPercent(total == 0 ? 0 : written * 100.0 / total, &percent),
        normal);
    sorted.ReadLine(&line);
    list.WriteLine(mmdb::EntryLine(line));
  }
  list.Close();
  sorted.Close();
}

}  // namespace sorter
