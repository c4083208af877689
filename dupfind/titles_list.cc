/*
 * Writes the sorted list of titles by handing the shared list writer a heading callback and the
 * number of gathered titles, which the work file step must have set beforehand.
 */
#include "dupfind/titles_list.h"

#include "dupfind/option_lines.h"
#include "dupfind/twnl_counts.h"
#include "dupfind/twnl_sections.h"
#include "mmdb/work_file_line.h"
#include "platform/dos_file.h"
#include "shell/state.h"
#include "titlework/titles_list.h"

namespace dupfind {
namespace {

void WriteListHead(platform::DosFile& list) {
  // The option settings come first, since they decide which titles were gathered and how their
  // keys sorted.
  WriteOptionLines(list);
  list.WriteLine("");
  list.WriteLine("");
  list.WriteLine(mmdb::ColumnHeading("Title", "Number", "Database"));
  list.WriteLine(mmdb::ColumnHeading("-----", "------", "--------"));
  list.WriteLine("");
}

}  // namespace

void WriteTitlesList() {
  shell::ScopedSection section(kTitlesListSection);
  titlework::WriteSortedTitles(WriteListHead, Counts().titles_gathered);
}

}  // namespace dupfind
