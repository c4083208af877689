// The work file of the sorted titles list: every recipe of every listed
// database that is not flagged for deletion, with its title as stored, its
// recipe number and its database, sorted by QSORT into TMP001.SRT.
#ifndef SORTER_LIST_WORK_FILE_H_
#define SORTER_LIST_WORK_FILE_H_

#include <cstdint>

namespace sorter {

// Returns the lines written over all databases (TitlesGathered).
int32_t BuildListWorkFile();

}  // namespace sorter

#endif  // SORTER_LIST_WORK_FILE_H_
