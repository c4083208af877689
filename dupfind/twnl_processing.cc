#include "dupfind/twnl_processing.h"

#include <string>

#include "dupfind/find_duplicates.h"
#include "dupfind/titles_list.h"
#include "dupfind/twnl_counts.h"
#include "dupfind/twnl_fields.h"
#include "dupfind/work_file.h"
#include "platform/dos_file.h"
#include "platform/picture.h"
#include "platform/screen.h"
#include "shell/database_selection.h"
#include "shell/furniture.h"
#include "shell/run_summary.h"
#include "shell/state.h"
#include "titlework/outside_sort.h"

namespace dupfind {
namespace {

void ShowDuplicateSummary() {
  const TwnlCounts& counts = Counts();
  // Nothing read means nothing found: the share is shown as 0.
  const double percent =
      counts.titles_read == 0
          ? 0
          : counts.duplicates_found * 100.0 / counts.titles_read;
  platform::PrintLine("");
  platform::PrintLine("");
  platform::PrintLine("In your Meal-Master (tm) 8.0x database(s)  ...");
  platform::PrintLine("");
  platform::PrintLine(
      platform::FormatWithCommas(counts.duplicates_found) + " out of " +
      platform::FormatWithCommas(counts.titles_read) + " Titles (i.e.: " +
      platform::FormatPicture("##.## %) are potential duplicates.", percent));
  platform::PrintLine("");
  platform::PrintLine("A report has been saved in: " +
                      shell::ReportSaved("DUPES.TXT"));
}

// TWNL's own figures of the summary for scripts (--json), beside the
// per-database ones the shared steps note.
void NoteSummaryFigures(bool checked) {
  if (!checked) return;
  const TwnlCounts& counts = Counts();
  shell::NoteRunFigure("titles_read", counts.titles_read);
  shell::NoteRunFigure("duplicates_found", counts.duplicates_found);
}

}  // namespace

void RunTwnlProcessing() {
  Counts() = TwnlCounts{};
  const bool keep_list = shell::OptionOn(kKeepSortedList);
  const bool check = shell::OptionOn(kCheckDuplicates);
  if (keep_list || check) BuildWorkFile();
  if (check) FindDuplicates();
  if (keep_list) WriteTitlesList();
  shell::PlainHeader();
  if (keep_list) {
    platform::PrintLine("");
    platform::PrintLine("A sorted list of recipes have been saved in: " +
                        shell::ReportSaved("TITLES.TXT"));
  }
  if (check) ShowDuplicateSummary();
  NoteSummaryFigures(check);
  if (keep_list || check) platform::DeleteFile(titlework::kSortedWorkFile);
}

}  // namespace dupfind
