/*
 * Runs the passes the options ask for over one sorted work file, then prints the closing summary.
 * The work file comes first because the passes depend on it, and the summary comes after them
 * because it shows the counts they leave in Counts(). The same counts are also noted as figures
 * for scripts. The sorted file is deleted at the very end.
 */
#include "dupfind/twnl_processing.h"

#include <string>

#include "dupfind/find_duplicates.h"
#include "dupfind/similar_option.h"
#include "dupfind/similar_report.h"
#include "dupfind/similar_titles.h"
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
  // The share is taken of the lines the duplicate pass read, not of the titles gathered.
  // Multiplying by 100.0 first makes the division a floating one: 3 of 200 gives 1.5, where whole
  // numbers would give 0.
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
void NoteSummaryFigures(bool checked, bool similar) {
  const TwnlCounts& counts = Counts();
  // A pass that did not run notes no figure, so its absence can be told from a pass that ran and
  // found 0.
  if (checked) {
    shell::NoteRunFigure("titles_read", counts.titles_read);
    shell::NoteRunFigure("duplicates_found", counts.duplicates_found);
  }
  if (similar) {
    shell::NoteRunFigure("similar_groups", counts.similar_groups);
    shell::NoteRunFigure("similar_titles", counts.similar_titles);
  }
}

void ShowSimilarSummary() {
  platform::PrintLine("");
  // Within 80 columns whatever the counts.
  const TwnlCounts& counts = Counts();
  platform::PrintLine(
      "Similar titles (score " + std::to_string(TheSimilarOption().threshold) +
      " or more): " + CountedText(counts.similar_groups, "group") + ", " +
      CountedText(counts.similar_titles, "title") + ".");
  platform::PrintLine("A report of similar titles has been saved in: " +
                      shell::ReportSaved("SIMILAR.TXT"));
}

}  // namespace

void RunTwnlProcessing() {
  // BuildWorkFile adds to titles_gathered instead of setting it, so counts left from an earlier
  // call would inflate the total.
  Counts() = TwnlCounts{};
  const bool keep_list = shell::OptionOn(kKeepSortedList);
  const bool check = shell::OptionOn(kCheckDuplicates);
  const bool similar = TheSimilarOption().on;
  // Any one of the three needs the sorted titles; with all of them off, nothing is gathered or
  // sorted and no file is left to delete.
  const bool work_file = keep_list || check || similar;
  if (work_file) BuildWorkFile();
  // The duplicate pass hands the similar titles each line it reads.
  SimilarTitles similar_titles(similar ? Counts().titles_gathered : 0);
  // A null pointer tells the pass that nobody wants its lines.
  if (check) FindDuplicates(similar ? &similar_titles : nullptr);
  if (keep_list) WriteTitlesList();
  if (similar) FindSimilarTitles(&similar_titles);
  // The passes are over by now, so the counts printed below are final.
  shell::PlainHeader();
  if (keep_list) {
    platform::PrintLine("");
    platform::PrintLine("A sorted list of recipes have been saved in: " +
                        shell::ReportSaved("TITLES.TXT"));
  }
  if (check) ShowDuplicateSummary();
  if (similar) ShowSimilarSummary();
  NoteSummaryFigures(check, similar);
  // BuildWorkFile has already removed the unsorted file, so only the sorted one remains. It goes
  // under the same condition that created it, after its last reader.
  if (work_file) platform::DeleteFile(titlework::kSortedWorkFile);
}

}  // namespace dupfind
