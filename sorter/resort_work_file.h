// The work file of one database's re-sort: per recipe its filtered title,
// upper-cased as the sort key and as it stands, and the record it came
// from, sorted by QSORT into TMP001.SRT for the re-sort to copy from.
#ifndef SORTER_RESORT_WORK_FILE_H_
#define SORTER_RESORT_WORK_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "sorter/title_filter.h"

namespace sorter {

// Columns 1-60 the key, 61-120 the title, a space, then the record number
// from column 122 followed by one space. *line is reused between records.
void ResortWorkFileLine(std::string_view filtered_title, int32_t record_number,
                        std::string* line);

// Writes and sorts the work file of the database in `directory`, announced
// as Database File `number`; returns the lines written (TitlesGathered).
// Every recipe takes part, flagged ones too: the re-sort keeps them all.
int32_t BuildResortWorkFile(const std::string& directory, int number,
                            const TitleFilterOptions& options);

}  // namespace sorter

#endif  // SORTER_RESORT_WORK_FILE_H_
