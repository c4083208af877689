// The counts one TWNL run carries from step to step: how many titles the
// work file gathered (the denominator of every percentage), how many lines
// the duplicate pass read and how many it reported as duplicates, and
// with --similar the groups of similar titles and the titles in them.
#ifndef DUPFIND_TWNL_COUNTS_H_
#define DUPFIND_TWNL_COUNTS_H_

#include <cstdint>

namespace dupfind {

struct TwnlCounts {
  int32_t titles_gathered = 0;
  int32_t titles_read = 0;
  int32_t duplicates_found = 0;
  int32_t similar_groups = 0;
  int32_t similar_titles = 0;
};

TwnlCounts& Counts();

}  // namespace dupfind

#endif  // DUPFIND_TWNL_COUNTS_H_
