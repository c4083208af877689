#include "dupfind/find_duplicates.h"

#include <string>
#include <string_view>
#include <utility>

#include "dupfind/duplicate_rule.h"
#include "dupfind/option_lines.h"
#include "dupfind/twnl_counts.h"
#include "dupfind/twnl_fields.h"
#include "dupfind/twnl_sections.h"
#include "mmdb/work_file_line.h"
#include "platform/dos_file.h"
#include "platform/picture.h"
#include "platform/screen.h"
#include "shell/furniture.h"
#include "shell/progress_figures.h"
#include "shell/state.h"
#include "titlework/outside_sort.h"

namespace dupfind {
namespace {

inline constexpr std::string_view kBlankTitle =
    "                                                            ";

bool InexactMethod() {
  return shell::OptionOn(kIgnoreSpecialCharacters) ||
         shell::OptionOn(kIgnoreNumerics) ||
         shell::OptionOn(kIncludeSubsetMatches);
}

void WriteReportHead(platform::DosFile& report) {
  report.WriteLine(
      std::string("Potential duplicate Meal-Master (tm) 8.0x recipes found "
                  "using the ") +
      (InexactMethod() ? "in" : "") + "exact method");
  report.WriteLine("");
  WriteOptionLines(report);
  WriteEntryHeadings(report);
}

void DrawPassScreen() {
  platform::ScopedFrame frame;
  shell::UseColors(shell::ColorPair::kNormal);
  shell::DrawBox(9, 1, 13, 80, shell::BoxStyle::kDouble);
  shell::PrintAt(9, 2, "Recipe Titles:", shell::ColorPair::kNormal);
  shell::DrawBox(15, 1, 21, 80, shell::BoxStyle::kDouble);
  shell::PrintAt(15, 2, "Statistics:", shell::ColorPair::kNormal);
  shell::PrintAt(16, 14,
                 "               Titles read: ", shell::ColorPair::kNormal);
  shell::PrintAt(17, 14, "                          : ",
                 shell::ColorPair::kNormal);
  shell::PrintAt(19, 14,
                 "Potential duplicates found: ", shell::ColorPair::kNormal);
  shell::PrintAt(20, 14, "                          : ",
                 shell::ColorPair::kNormal);
}

// The title columns of a work-file line, always 60 wide on the screen.
void ShowTitle(int row, std::string_view line) {
  std::string_view title =
      line.size() > 60 ? line.substr(60, 60) : std::string_view();
  shell::PrintAt(row, 14, title, shell::ColorPair::kNormal);
  platform::Print(kBlankTitle.substr(title.size()));
}

double Percent(int32_t part, int32_t whole) {
  return whole == 0 ? 0 : part * 100.0 / whole;
}

// The figures of the last refresh of the pass screen: the head line is
// kept, since the pass moves on to other lines before a later paint.
struct PassFigures {
  std::string head;
  int32_t titles_read = 0;
  int32_t duplicates_found = 0;
  std::string count;
  shell::PercentFigure read;
  shell::PercentFigure found;
};

PassFigures& Figures() {
  static PassFigures figures;
  return figures;
}

// Row 12 shows the line just compared, which has become the head by now;
// before the first comparison there is none.
void DrawPassFigures() {
  PassFigures& figures = Figures();
  const int32_t gathered = Counts().titles_gathered;
  ShowTitle(10, figures.head);
  if (figures.titles_read > 1) ShowTitle(12, figures.head);
  const auto normal = shell::ColorPair::kNormal;
  platform::FormatCount("#,###,###", figures.titles_read, &figures.count);
  shell::PrintAt(16, 42, figures.count, normal);
  shell::PrintAt(17, 42, "   ", normal);
  platform::Print(shell::FormatPercent(Percent(figures.titles_read, gathered),
                                       &figures.read));
  platform::FormatCount("#,###,###", figures.duplicates_found, &figures.count);
  shell::PrintAt(19, 42, figures.count, normal);
  shell::PrintAt(20, 42, "   ", normal);
  platform::Print(shell::FormatPercent(
      Percent(figures.duplicates_found, gathered), &figures.found));
}

void RefreshPassScreen(std::string_view head) {
  PassFigures& figures = Figures();
  figures.head.assign(head.substr(0, 120));  // up to its title's end
  figures.titles_read = Counts().titles_read;
  figures.duplicates_found = Counts().duplicates_found;
  shell::ProgressStep();
}

// Reads the next line into *line and counts it; false at the end.
bool ReadNext(platform::DosFile& sorted, std::string* line,
              SimilarTitles* similar) {
  if (sorted.AtEnd()) return false;
  sorted.ReadLine(line);
  ++Counts().titles_read;
  if (similar != nullptr) similar->Take(*line);
  return true;
}

}  // namespace

void FindDuplicates(SimilarTitles* similar) {
  shell::ScopedSection section(kDuplicatePassSection);
  TwnlCounts& counts = Counts();
  shell::PlainHeader();
  shell::PrintAt(6, 1, "Finding duplicates:", shell::ColorPair::kNormal);

  platform::DosFile sorted;
  platform::DosFile report;
  sorted.Open(titlework::kSortedWorkFile, platform::OpenMode::kInput);
  report.Open(shell::State().output_path + "DUPES.TXT",
              platform::OpenMode::kOutput);
  WriteReportHead(report);

  counts.duplicates_found = 0;
  counts.titles_read = 0;
  const bool subsets = shell::OptionOn(kIncludeSubsetMatches);
  // The two lines the pass holds; swapping them keeps both buffers.
  std::string head;
  std::string next;
  std::string entry;
  shell::ScopedProgress progress(DrawPassFigures);
  // An empty work file has no first line: the report then states 0.
  const bool has_lines = ReadNext(sorted, &head, similar);
  DrawPassScreen();
  while (has_lines && !sorted.AtEnd()) {
    RefreshPassScreen(head);
    ReadNext(sorted, &next, similar);
    if (IsPotentialDuplicate(head, next, subsets)) {
      mmdb::BuildEntryLine(head, &entry);
      report.WriteLine(entry);
      // Every further line is compared with the group's first line, so a
      // chain A-B-C where only B meets C ends after B.
      do {
        mmdb::BuildEntryLine(next, &entry);
        report.WriteLine(entry);
        ++counts.duplicates_found;
      } while (ReadNext(sorted, &next, similar) &&
               IsPotentialDuplicate(head, next, subsets));
      report.WriteLine(" ");
    }
    std::swap(head, next);
  }
  // The last refresh reaches the terminal, however soon after the one
  // before it came.
  shell::ShowProgress();
  report.WriteLine(platform::FormatWithCommas(counts.duplicates_found) +
                   " potential duplicates found");
  report.Close();
  sorted.Close();
  if (similar != nullptr) similar->EndTaking();
}

void FindDuplicates() { FindDuplicates(nullptr); }

}  // namespace dupfind
