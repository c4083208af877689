/*
 * Keeps one zero-initialised set of counters that callers share by reference.
 */
#include "catclean/rbrx_counts.h"

namespace catclean {

RbrxCounts& Counts() {
  static RbrxCounts counts;
  return counts;
}

}  // namespace catclean
