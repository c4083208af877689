// TWNL's processing sequence, run by the run frame.
#ifndef DUPFIND_TWNL_PROCESSING_H_
#define DUPFIND_TWNL_PROCESSING_H_

namespace dupfind {

void RunTwnlProcessing();

}  // namespace dupfind

#endif  // DUPFIND_TWNL_PROCESSING_H_
