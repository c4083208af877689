/*
 * Keeps the single set of counts that the steps of a run share.
 */
#include "dupfind/twnl_counts.h"

namespace dupfind {

TwnlCounts& Counts() {
  static TwnlCounts counts;
  return counts;
}

}  // namespace dupfind
