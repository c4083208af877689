/*
 * Writes NOCAT.TXT, the list of recipes that have no category. ListRecipesWithoutCategories writes
 * the headings, resets the two counters it uses and calls ListDatabase for each listed database,
 * which opens the live index read-only and tests its records with HasNoCategory. The report, one
 * record buffer and one line buffer are shared by all databases, and the closing line shows the
 * total over all of them.
 */
#include "catclean/no_category_list.h"

#include <algorithm>
#include <string>

#include "catclean/rbrx_counts.h"
#include "catclean/rbrx_sections.h"
#include "catclean/report_lines.h"
#include "mmdb/index_file_steps.h"
#include "mmdb/recipe_index.h"
#include "mmdb/work_file_line.h"
#include "platform/ascii.h"
#include "platform/dos_file.h"
#include "platform/picture.h"
#include "platform/screen.h"
#include "shell/database_selection.h"
#include "shell/furniture.h"
#include "shell/progress_figures.h"
#include "shell/run_summary.h"
#include "shell/state.h"

namespace catclean {
namespace {

using shell::ColorPair;

// The two text rows stand one higher than in the cleaning run, on 10 and 11, and the CountAndShare
// in ListDatabase must use the same rows. The lone colon in column 41 lines up with the one above
// it.
void DrawProgressArea() {
  shell::PrintAt(
      10, 15, "Recipes processed         :              ", ColorPair::kNormal);
  if (shell::SeveralDatabasesListed()) {
    shell::PrintAt(11, 15, "(% for this database only):              ",
                   ColorPair::kNormal);
  } else {
    shell::PrintAt(11, 41, ":", ColorPair::kNormal);
  }
  shell::DrawBox(9, 13, 13, 56, shell::BoxStyle::kDouble);
}

// Appends the matching recipes of one database to the open list. The counters run on across
// databases, so the figure noted for this one is taken as a difference from listed_before.
void ListDatabase(const std::string& directory, int number,
                  platform::DosFile& list, mmdb::RecipeIndexRecord& record,
                  std::string& line) {
  RbrxCounts& counts = Counts();
  platform::Locate(6, 1);
  shell::UseColors(ColorPair::kNormal);
  platform::PrintLine(platform::FormatPicture(
      "Creating list of recipes with no categories from Database File ##:",
      number));
  platform::PrintLine("     " + directory + "INDEX.MME...               ");

  platform::DosFile index;
  index.Open(mmdb::LiveIndexPath(directory), platform::OpenMode::kReadOnly);
  DrawProgressArea();
  const int32_t record_count = mmdb::RecordCount(index);
  const long listed_before = counts.no_category_count;
  shell::CountAndShare progress(10, 45, 11, 48);
  // Record 1 is not a recipe, so the walk starts at 2 and the recipe number is derived from n.
  for (int32_t n = 2; n <= record_count; ++n) {
    mmdb::ReadRecord(index, n, &record);
    // Recipes flagged for deletion are passed over before the test, so they are neither listed nor
    // added to processed_count, and the progress display does not move for them.
    if (mmdb::IsFlaggedForDeletion(record)) continue;
    if (HasNoCategory(record)) {
      BuildRecipeLine(mmdb::TitleView(record), mmdb::RecipeNumber(n), directory,
                      &line);
      list.WriteLine(line);
      ++counts.no_category_count;
    }
    // Counts the recipes tested, listed or not. In an index of 5 records the last one gives (5 -
    // 1) / 5, so the share ends at 80%.
    ++counts.processed_count;
    // One record behind the cleaning run's figure, as the list has always
    // shown it: the last recipe shows less than 100%.
    progress.Step(counts.processed_count,
                  static_cast<double>(n - 1) / record_count * 100);
  }
  progress.Finish();
  index.Close();
  shell::NoteDatabaseFigure("recipes_read", std::max(record_count - 1, 0));
  shell::NoteDatabaseFigure("recipes_without_category",
                            counts.no_category_count - listed_before);
}

}  // namespace

// The placeholder gives slot 1 a text of its own, so the length bytes alone would not find such a
// recipe. The comparison needs the four trailing spaces, since all eleven stored characters are
// compared. Slots 2 to 5 do not matter once slot 1 holds the placeholder.
bool HasNoCategory(const mmdb::RecipeIndexRecord& record) {
  bool all_empty = true;
  for (int k = 1; k <= mmdb::kCategorySlots; ++k) {
    all_empty = all_empty && mmdb::CategoryLength(record, k) == 0;
  }
  return all_empty || platform::AsciiUpper(mmdb::StoredCategoryCharacters(
                          record, 1)) == "RX_NONE    ";
}

void ListRecipesWithoutCategories() {
  shell::ScopedSection section(kNoCategoryListSection);
  RbrxCounts& counts = Counts();
  shell::PlainHeader();

  platform::DosFile list;
  list.Open(shell::State().output_path + "NOCAT.TXT",
            platform::OpenMode::kOutput);
  list.WriteLine("      The following recipes contain no category:");
  list.WriteLine("");
  list.WriteLine("");
  list.WriteLine(mmdb::ColumnHeading("Title", "Number", "Database"));
  list.WriteLine(mmdb::ColumnHeading("-----", "------", "--------"));
  list.WriteLine("");
  // processed_count may still hold the cleaning run's figure, which that run has already added to
  // total_count, so it can be cleared here.
  counts.processed_count = 0;
  counts.no_category_count = 0;

  static mmdb::RecipeIndexRecord record;
  static std::string line;
  shell::ForEachDatabase([&](const std::string& directory, int number) {
    ListDatabase(directory, number, list, record, line);
  });

  list.WriteLine("");
  list.WriteLine(platform::FormatWithCommas(counts.no_category_count) +
                 " recipes have no categories.");
  list.Close();
}

}  // namespace catclean
