// The category cleaning run: every listed database rewritten with cleaned
// categories behind a backup of its old index, each changed recipe
// reported in CAT.TXT in the OutputPath.
#ifndef CATCLEAN_CLEANING_RUN_H_
#define CATCLEAN_CLEANING_RUN_H_

namespace catclean {

// Adds to ChangedCount and TotalCount; the run frame sets them to 0.
void RunCategoryCleaning();

}  // namespace catclean

#endif  // CATCLEAN_CLEANING_RUN_H_
