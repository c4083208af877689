/*
 * Appends fixed text to a report its caller has already opened, so the order of the calls is the
 * order in the file. The option values are printed between angle brackets just as the shared
 * parameter set holds them.
 */
#include "dupfind/option_lines.h"

#include <string>

#include "dupfind/twnl_fields.h"
#include "mmdb/work_file_line.h"
#include "shell/state.h"

namespace dupfind {

void WriteOptionLines(platform::DosFile& report) {
  // The k... constants index this array, so each label must stay paired with its own constant.
  const std::string* values = shell::State().parameter_set;
  report.WriteLine("      Ignore special characters such as !@#$%^&*() ? : <" +
                   values[kIgnoreSpecialCharacters] + ">");
  report.WriteLine("");
  report.WriteLine("      Ignore numerics such as 0123456789 ?           : <" +
                   values[kIgnoreNumerics] + ">");
  report.WriteLine("");
  report.WriteLine("      Include subset matches which start the same ?  : <" +
                   values[kIncludeSubsetMatches] + ">");
  report.WriteLine("");
  report.WriteLine("      Include recipes flagged for deletion ?         : <" +
                   values[kIncludeFlaggedForDeletion] + ">");
}

void WriteEntryHeadings(platform::DosFile& report) {
  report.WriteLine("");
  report.WriteLine("");
  report.WriteLine("");
  // Titles and dashes go through the same helper, so both rows get one column layout.
  report.WriteLine(mmdb::ColumnHeading("Recipe Title", "Number", "Database"));
  report.WriteLine(mmdb::ColumnHeading("------------", "------", "--------"));
}

}  // namespace dupfind
