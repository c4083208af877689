// RBRX's processing sequence, run by the run frame.
#ifndef CATCLEAN_RBRX_PROCESSING_H_
#define CATCLEAN_RBRX_PROCESSING_H_

namespace catclean {

void RunRbrxProcessing();

}  // namespace catclean

#endif  // CATCLEAN_RBRX_PROCESSING_H_
