#include "sorter/ordl_processing.h"

#include <string>

#include "platform/dos_file.h"
#include "platform/dry_run.h"
#include "platform/screen.h"
#include "shell/database_selection.h"
#include "shell/furniture.h"
#include "shell/run_summary.h"
#include "shell/state.h"
#include "sorter/change_preview.h"
#include "sorter/ordl_fields.h"
#include "sorter/resort_database.h"
#include "sorter/title_filter.h"
#include "sorter/titles_list.h"
#include "titlework/outside_sort.h"

namespace sorter {

void RunSorter() {
  const bool sort_databases = shell::OptionOn(kSortDatabases);
  const bool keep_list = shell::OptionOn(kKeepSortedList);
  // A dry run shows what the sort would change, whatever else it keeps.
  const bool preview = sort_databases && platform::DryRun();
  ChangePreview changes;
  if (preview) changes.Begin();
  if (sort_databases) {
    const TitleFilterOptions options = ReadTitleFilterOptions();
    shell::ForEachDatabase([&options, &changes, preview](
                               const std::string& directory, int number) {
      ResortDatabase(directory, number, options, preview ? &changes : nullptr);
    });
  }
  if (preview) changes.End();
  // Made after the re-sort, so the list shows the cleaned titles and the
  // new recipe numbers.
  if (keep_list) WriteSortedTitlesList();

  shell::PlainHeader();
  if (keep_list) {
    platform::PrintLine("");
    platform::PrintLine("A sorted list of recipes have been saved in: " +
                        shell::ReportSaved("TITLES.TXT"));
  }
  if (sort_databases) {
    platform::PrintLine("");
    platform::PrintLine(
        preview ? "Your database(s) would be sorted and filtered."
                : "Your database(s) have been sorted and filtered.");
    platform::PrintLine("");
  }
  if (preview) {
    platform::PrintLine("The titles it would change are listed in: " +
                        shell::ReportSaved(kChangesFile));
  }
  // With no database listed nothing was sorted, and a run that did its
  // work must not end in the error report over a file it never made.
  if ((sort_databases || keep_list) &&
      platform::FileExists(titlework::kSortedWorkFile)) {
    platform::DeleteFile(titlework::kSortedWorkFile);
  }
}

}  // namespace sorter
