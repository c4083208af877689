/*
 * Runs the steps switched on in the parameter set and then prints the closing lines. The cleaning
 * run and the list report back through the shared counters, from which the summary takes its
 * figures.
 */
#include "catclean/rbrx_processing.h"

#include <string>

#include "catclean/cleaning_run.h"
#include "catclean/no_category_list.h"
#include "catclean/rbrx_counts.h"
#include "catclean/rbrx_fields.h"
#include "platform/dry_run.h"
#include "platform/screen.h"
#include "shell/database_selection.h"
#include "shell/furniture.h"
#include "platform/picture.h"
#include "shell/run_summary.h"
#include "shell/state.h"

namespace catclean {
namespace {

// The share of changed recipes in single precision; a run that read no
// recipe at all changed none of them.
float ChangedPercent(const RbrxCounts& counts) {
  // Without this test a run over empty databases would divide zero by zero. Otherwise 25 changed
  // out of 200 read gives 12.5.
  if (counts.total_count == 0) return 0;
  return static_cast<float>(counts.changed_count) * 100 /
         static_cast<float>(counts.total_count);
}

}  // namespace

void RunRbrxProcessing() {
  RbrxCounts& counts = Counts();
  // The cleaning run adds to these two and does not clear them, so they must be 0 before it
  // starts.
  counts.changed_count = 0;
  counts.total_count = 0;
  const bool zap = shell::OptionOn(kZapCategories);
  const bool list = shell::OptionOn(kListNoCategory);
  // Cleaning goes first, so the list opens each index after the cleaning run has finished with it.
  if (zap) RunCategoryCleaning();
  if (list) ListRecipesWithoutCategories();

  shell::PlainHeader();
  if (list) {
    platform::PrintLine("");
    platform::PrintLine(
        "A list of recipes with no categories have been saved in: " +
        shell::ReportSaved("NOCAT.TXT"));
  }
  // These lines use total_count rather than processed_count, which the list step has overwritten
  // if it ran.
  if (zap) {
    platform::PrintLine("");
    platform::PrintLine("");
    platform::PrintLine("In your Meal-Master (tm) 8.0x database(s)  ...");
    platform::PrintLine("");
    platform::PrintLine(
        platform::FormatWithCommas(counts.changed_count) + " out of " +
        platform::FormatWithCommas(counts.total_count) + " recipes (i.e.: " +
        platform::FormatPicture(
            platform::DryRun()
                ? "##.## %) would have had their categories zapped."
                : "##.## %) had their categories zapped.",
            ChangedPercent(counts)));
    platform::PrintLine("");
    platform::PrintLine("A report has been saved in: " +
                        shell::ReportSaved("CAT.TXT"));
  }
}

}  // namespace catclean
