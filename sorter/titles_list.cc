/*
 * Builds the list work file, then passes its count and a callback for the column headings to
 * titlework's writer.
 */
#include "sorter/titles_list.h"

#include <cstdint>

#include "mmdb/work_file_line.h"
#include "platform/dos_file.h"
#include "shell/state.h"
#include "sorter/list_work_file.h"
#include "sorter/ordl_sections.h"
#include "titlework/titles_list.h"

namespace sorter {
namespace {

void WriteListHead(platform::DosFile& list) {
  list.WriteLine(mmdb::ColumnHeading("Title", "Number", "Database"));
  list.WriteLine(mmdb::ColumnHeading("-----", "------", "--------"));
  list.WriteLine("");
}

}  // namespace

void WriteSortedTitlesList() {
  const int32_t total = BuildListWorkFile();
  // Constructed after the build and held until return, so this section covers the writing alone.
  shell::ScopedSection section(kTitlesListSection);
  titlework::WriteSortedTitles(WriteListHead, total);
}

}  // namespace sorter
