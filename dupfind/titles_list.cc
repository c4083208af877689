#include "dupfind/titles_list.h"

#include <cstdint>
#include <string>

#include "dupfind/option_lines.h"
#include "dupfind/twnl_counts.h"
#include "mmdb/outside_sort.h"
#include "mmdb/work_file_line.h"
#include "platform/dos_file.h"
#include "shell/furniture.h"
#include "shell/picture.h"
#include "shell/state.h"

namespace dupfind {
namespace {

inline constexpr int kTitlesListSection = 2900;

void WriteListHead(platform::DosFile& list) {
  WriteOptionLines(list);
  list.WriteLine("");
  list.WriteLine("");
  list.WriteLine(mmdb::ColumnHeading("Title", "Number", "Database"));
  list.WriteLine(mmdb::ColumnHeading("-----", "------", "--------"));
  list.WriteLine("");
}

}  // namespace

void WriteTitlesList() {
  shell::ScopedSection section(kTitlesListSection);
  int32_t written = 0;
  shell::PlainHeader();
  platform::DosFile sorted;
  platform::DosFile list;
  sorted.Open(mmdb::kSortedWorkFile, platform::OpenMode::kInput);
  list.Open(shell::State().output_path + "TITLES.TXT",
            platform::OpenMode::kOutput);
  WriteListHead(list);

  const auto normal = shell::ColorPair::kNormal;
  shell::PrintAt(11, 15, "Saving sorted titles list: ", normal);
  shell::PrintAt(12, 40, ":", normal);
  shell::DrawBox(9, 13, 14, 54, shell::BoxStyle::kDouble);

  const int32_t gathered = Counts().titles_gathered;
  std::string line;
  while (!sorted.AtEnd()) {
    ++written;
    shell::PrintAt(11, 43, shell::FormatPicture("#,###,###", written), normal);
    shell::PrintAt(
        12, 46,
        shell::FormatPicture("###.##%",
                             gathered == 0 ? 0 : written * 100.0 / gathered),
        normal);
    sorted.ReadLine(&line);
    list.WriteLine(mmdb::EntryLine(line));
  }
  list.Close();
  sorted.Close();
}

}  // namespace dupfind
