/*
 * Turns each recipe title of one database into a fixed-column line that ends in its record number,
 * then has the lines sorted outside the program. The index is only read here; the new order exists
 * solely in the work file. Each title passes through the filters before its line is built, so the
 * sort key and the title carried along both reflect the chosen options.
 */
#include "sorter/resort_work_file.h"

#include <cstring>

#include "mmdb/index_file_steps.h"
#include "mmdb/recipe_index.h"
#include "mmdb/recipe_record.h"
#include "mmdb/work_file_line.h"
#include "platform/ascii.h"
#include "platform/dos_file.h"
#include "platform/picture.h"
#include "platform/screen.h"
#include "shell/furniture.h"
#include "shell/progress_figures.h"
#include "shell/state.h"
#include "sorter/ordl_sections.h"
#include "titlework/outside_sort.h"
#include "titlework/title_gathering.h"

namespace sorter {
namespace {

constexpr size_t kTitleColumns = 60;

void DrawGatheringBox() {
  const auto normal = shell::ColorPair::kNormal;
  shell::PrintAt(11, 15, "Titles gathered to process: ", normal);
  shell::PrintAt(12, 41, ":", normal);
  shell::DrawBox(9, 13, 14, 56, shell::BoxStyle::kDouble);
}

}  // namespace

void ResortWorkFileLine(std::string_view filtered_title, int32_t record_number,
                        std::string* line) {
  // Decimal digits without separators: the re-sort reads the number back
  // from column 122 to the end of the line.
  char digits[12];
  // Digits come out lowest first, so 345 is stored as 5, 4, 3 and written back in reverse; the
  // line is then 125 characters long.
  int count = 0;
  uint32_t value = static_cast<uint32_t>(record_number);
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  // Filled in place, the key last, as the title upper-cased.
  line->resize(2 * kTitleColumns + 1 + count + 1);
  char* key = line->data();
  char* out = mmdb::PutWorkFileColumn(filtered_title, kTitleColumns,
                                      key + kTitleColumns);
  // The key is copied from the finished column and only the copy is upper-cased, so the title
  // keeps its case.
  std::memcpy(key, key + kTitleColumns, kTitleColumns);
  platform::AsciiUpperInPlace(key, kTitleColumns);
  *out++ = ' ';
  while (count > 0) *out++ = digits[--count];
  *out = ' ';
}

int32_t BuildResortWorkFile(const std::string& directory, int number,
                            const TitleFilterOptions& options) {
  shell::ScopedSection section(kResortWorkFileSection);
  shell::PlainHeader();
  platform::DosFile work;
  titlework::RemoveWorkFilesOnInterrupt();
  work.Open(titlework::kWorkFile, platform::OpenMode::kCreateFresh);
  work.Close();
  int32_t gathered = 0;

  titlework::AnnounceDatabase(directory, number);
  platform::DosFile index;
  index.Open(mmdb::LiveIndexPath(directory), platform::OpenMode::kReadOnly);
  work.Open(titlework::kWorkFile, platform::OpenMode::kAppend);
  DrawGatheringBox();

  const int32_t count = mmdb::RecordCount(index);
  std::string filtered;
  std::string line;
  // Room for every line is set aside at once, as the gatherings do; the
  // last record's line is the longest.
  if (count > 1) {
    // With 400 records the longest line has 125 characters; two more for the line end give 399 *
    // 127 = 50673 bytes.
    ResortWorkFileLine("", count, &line);
    work.ReserveRoomToAppend(int64_t{count - 1} *
                             static_cast<int64_t>(line.size() + 2));
  }
  shell::CountAndShare progress(11, 45, 12, 48);
  // Record 1 is the header, so recipes start at 2 and gathered stays at r - 1.
  for (int32_t r = 2; r <= count; ++r) {
    const mmdb::RecipeIndexRecord& record = mmdb::ViewRecord(index, r);
    FilterTitle(mmdb::TitleView(record), options, &filtered);
    ++gathered;
    progress.Step(gathered, static_cast<double>(r) / count * 100);
    ResortWorkFileLine(filtered, r, &line);
    work.WriteLine(line);
  }
  progress.Finish();
  // The work file must be closed before the sort, which reads it as a separate program.
  work.Close();
  index.Close();
  titlework::RunOutsideSort(gathered);
  return gathered;
}

}  // namespace sorter
