/*
 * Writes a dry run's list of changes into one file, from head to totals. Begin must come first, as
 * it opens the file. For each database, CopyRecords then calls TitleChanged at every title that
 * changes, and DatabaseDone follows once the copy is complete. Both totals grow over all databases
 * until End writes them and closes the file.
 */
#include "sorter/change_preview.h"

#include "mmdb/work_file_line.h"
#include "platform/picture.h"
#include "shell/state.h"

namespace sorter {

void ChangePreview::Begin() {
  file_.Open(shell::State().output_path + std::string(kChangesFile),
             platform::OpenMode::kOutput);
  file_.WriteLine("Titles a sort of your database(s) would change:");
  file_.WriteLine("");
  file_.WriteLine(mmdb::ColumnHeading("Title", "Number", "Database"));
  file_.WriteLine(mmdb::ColumnHeading("-----", "------", "--------"));
  file_.WriteLine("");
}

void ChangePreview::TitleChanged(const std::string& directory,
                                 int32_t old_number, int32_t new_number,
                                 std::string_view old_title,
                                 std::string_view new_title) {
  // The lists' entry line: the title in 60 columns, line breaks shown as
  // spaces, so that every entry stays on its own lines.
  mmdb::BuildWorkFileLine("", old_title, old_number, directory, &line_);
  // The input is a temporary copy, because line_ is also the output and would be overwritten while
  // being read.
  mmdb::BuildEntryLine(std::string(line_), &line_);
  line_ += "\r\nNew Title: ";
  mmdb::AppendWorkFileColumn(new_title, new_title.size(), &line_);
  // The closing line break, with the one WriteLine adds, leaves a blank line between entries.
  line_ += "\r\nNew Number: " + platform::FormatWithCommas(new_number) + "\r\n";
  file_.WriteLine(line_);
  ++titles_changed_;
}

void ChangePreview::DatabaseDone(const std::string& directory,
                                 const DatabaseChanges& changes) {
  file_.WriteLine(
      directory + ": " + platform::FormatWithCommas(changes.titles_changed) +
      " titles would change, " +
      platform::FormatWithCommas(changes.recipes_moved) + " of " +
      platform::FormatWithCommas(changes.recipes) + " recipes would move.");
  file_.WriteLine("");
  // Only the moves are added here: TitleChanged has already counted each title.
  recipes_moved_ += changes.recipes_moved;
}

void ChangePreview::End() {
  file_.WriteLine(
      platform::FormatWithCommas(titles_changed_) + " titles would change, " +
      platform::FormatWithCommas(recipes_moved_) + " recipes would move.");
  file_.Close();
}

}  // namespace sorter
