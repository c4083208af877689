/*
 * Rewrites the recipe index of each listed database with cleaned categories and reports the
 * changed recipes in CAT.TXT. RunCategoryCleaning opens the report, loads the replace list and
 * hands each database to CleanDatabase, which reads records from the old index, passes them
 * through CleanRecipeCategories and writes them to a new index. The new index takes the old one's
 * place once the loop is done and the files are closed. The counters, the report, the buffers and
 * one set of options are shared by all databases of the run.
 */
#include "catclean/cleaning_run.h"

#include <algorithm>
#include <string>

#include "catclean/category_rules.h"
#include "catclean/rbrx_counts.h"
#include "catclean/rbrx_fields.h"
#include "catclean/rbrx_sections.h"
#include "catclean/replace_list.h"
#include "catclean/report_lines.h"
#include "mmdb/category_table.h"
#include "mmdb/index_backup.h"
#include "mmdb/recipe_index.h"
#include "mmdb/work_file_line.h"
#include "platform/dos_file.h"
#include "platform/picture.h"
#include "platform/screen.h"
#include "shell/backups_kept.h"
#include "shell/database_selection.h"
#include "shell/furniture.h"
#include "shell/progress_figures.h"
#include "shell/run_summary.h"
#include "shell/state.h"

namespace catclean {
namespace {

using shell::ColorPair;

// The options that decide what the rules do, in the order CAT.TXT lists
// them with their values at the start of the run.
constexpr int kReportedOptions[] = {kTitleMatch,       kSearchReplace,
                                    kRemoveInvalid,    kChangeSubset,
                                    kRemoveDuplicates, kAddNoneCategory};

// Option numbers start at 1 while the field table starts at 0, hence the minus one for the title.
// The parameter set is indexed by the option number itself: kTitleMatch, number 3, takes its title
// from fields[2] and its value from parameter_set[3].
void WriteReportHead(platform::DosFile& report) {
  const shell::FieldSpec* fields = RbrxFields();
  for (int option : kReportedOptions) {
    report.WriteLine(std::string(fields[option - 1].help_title) +
                     shell::State().parameter_set[option] + ">");
    report.WriteLine("");
  }
  report.WriteLine("");
  report.WriteLine(mmdb::ColumnHeading("Title", "Number", "Database"));
  report.WriteLine(mmdb::ColumnHeading("-----", "------", "--------"));
}

// The recipe count runs on from one database to the next while the percentage starts again, so the
// second label is shown when several databases are listed. With a single database just the colon
// is drawn, in column 41, under the colon of the row above (15 plus 26 characters).
void DrawProgressArea() {
  platform::ScopedFrame frame;
  shell::PrintAt(
      11, 15, "Recipes processed         :              ", ColorPair::kNormal);
  if (shell::SeveralDatabasesListed()) {
    shell::PrintAt(12, 15, "(% for this database only):              ",
                   ColorPair::kNormal);
  } else {
    shell::PrintAt(12, 41, ":", ColorPair::kNormal);
  }
  shell::DrawBox(9, 13, 13, 56, shell::BoxStyle::kDouble);
}

// Buffers reused for every recipe of the run.
struct RunBuffers {
  mmdb::RecipeIndexRecord record;
  CategoryLines lines;
  std::string line;
};

// Handles one database from backup to replacement. The options come as a pointer because the
// picker may switch search_replace off, and that has to reach the next database.
void CleanDatabase(const std::string& directory, int number,
                   CategoryRuleOptions* options, platform::DosFile& report,
                   RunBuffers& buffers) {
  RbrxCounts& counts = Counts();
  platform::Locate(4, 1);
  shell::UseColors(ColorPair::kNormal);
  platform::PrintLine(platform::FormatPicture(
      "Zapping categories in Database File ##:", number));
  platform::PrintLine("     " + directory + "INDEX.MME...               ");
  platform::PrintLine("");

  const std::string chosen =
      shell::PrepareIndexBackup(directory, kRbrxBackupScreen);
  platform::DosFile old_index;
  platform::DosFile new_index;
  platform::DosFile category_file;
  shell::BeginNewIndex(directory, kRbrxBackupScreen, chosen, old_index,
                       new_index);
  DrawProgressArea();
  const int32_t record_count = mmdb::RecordCount(old_index);
  mmdb::LoadCategoryTable(directory, category_file);
  PrepareCategoryRules();

  // changed_count covers the whole run, so the figure for this database is a difference: 40 before
  // and 55 after gives 15.
  const long changed_before = counts.changed_count;
  shell::CountAndShare progress(11, 45, 12, 48);
  // Recipes start at record 2. An index of 5 records holds 4 recipes, and the last one, n = 5,
  // shows 100%.
  for (int32_t n = 2; n <= record_count; ++n) {
    mmdb::ReadRecord(old_index, n, &buffers.record);
    ++counts.processed_count;
    progress.Step(counts.processed_count,
                  static_cast<double>(n) / record_count * 100);
    const bool changed =
        CleanRecipeCategories(buffers.record, options, &buffers.lines);
    // Unchanged records are written too: the new index replaces the old one, so a record skipped
    // here would be missing from the database.
    mmdb::WriteRecord(new_index, n, buffers.record);
    if (!changed) continue;
    ++counts.changed_count;
    // Most recipes of a database change: the four lines of the entry go
    // to the report in one write.
    BuildRecipeLine(mmdb::TitleView(buffers.record), mmdb::RecipeNumber(n),
                    directory, &buffers.line);
    buffers.line.append("\r\nOld Categories: ");
    buffers.line.append(buffers.lines.old_line.View());
    buffers.line.append("\r\nNew Categories: ");
    buffers.line.append(buffers.lines.new_line.View());
    buffers.line.append("\r\n\r\n");
    report.Write(buffers.line);
  }

  // The last figures are on the terminal while the index is put in place.
  progress.Finish();
  // The files are closed before CommitIndexReplacement puts the new index in place.
  old_index.Close();
  category_file.Close();
  new_index.Close();
  // The bound keeps an index with a record count of 0 from being noted as -1 recipes.
  shell::NoteDatabaseFigure("recipes_read", std::max(record_count - 1, 0));
  shell::NoteDatabaseFigure("categories_changed",
                            counts.changed_count - changed_before);
  shell::NoteBackupKept(shell::CommitIndexReplacement(directory, chosen));
}

}  // namespace

CategoryRuleOptions RuleOptionsFromParameters() {
  return {.title_match = shell::OptionOn(kTitleMatch),
          .search_replace = shell::OptionOn(kSearchReplace),
          .remove_invalid = shell::OptionOn(kRemoveInvalid),
          .change_subset = shell::OptionOn(kChangeSubset),
          .remove_duplicates = shell::OptionOn(kRemoveDuplicates),
          .add_none_category = shell::OptionOn(kAddNoneCategory)};
}

void RunCategoryCleaning() {
  shell::ScopedSection section(kCleaningRunSection);
  RbrxCounts& counts = Counts();
  shell::PlainHeader();
  platform::DosFile::CloseAll();
  counts.processed_count = 0;

  platform::DosFile report;
  report.Open(shell::State().output_path + "CAT.TXT",
              platform::OpenMode::kOutput);
  LoadReplaceList();
  WriteReportHead(report);

  // Static, so the record and the strings keep their storage between databases and runs; each
  // recipe overwrites what the last one left.
  static RunBuffers buffers;
  // One set for the whole run: the picker's Esc holds for the databases
  // still to come.
  CategoryRuleOptions options = RuleOptionsFromParameters();
  shell::ForEachDatabase([&](const std::string& directory, int number) {
    CleanDatabase(directory, number, &options, report, buffers);
  });

  report.WriteLine("");
  report.WriteLine(platform::FormatWithCommas(counts.changed_count) +
                   " recipes had their categories zapped.");
  report.Close();
  CloseReplaceList();
  // The list of recipes without categories sets processed_count back to 0 for its own use, so the
  // cleaning run's figure is saved in total_count here for the closing percentage.
  counts.total_count += counts.processed_count;
}

}  // namespace catclean
