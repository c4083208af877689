// The counters of one RBRX run, shared by the cleaning run, the list of
// recipes without categories and the closing lines. One instance.
#ifndef CATCLEAN_RBRX_COUNTS_H_
#define CATCLEAN_RBRX_COUNTS_H_

namespace catclean {

struct RbrxCounts {
  long processed_count = 0;    // recipes read by the step now running
  long changed_count = 0;      // recipes whose categories changed
  long total_count = 0;        // recipes the cleaning run read
  long no_category_count = 0;  // recipes written to NOCAT.TXT
};

RbrxCounts& Counts();

}  // namespace catclean

#endif  // CATCLEAN_RBRX_COUNTS_H_
