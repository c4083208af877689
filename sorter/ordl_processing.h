// ORDL's processing sequence, run by the run frame.
#ifndef SORTER_ORDL_PROCESSING_H_
#define SORTER_ORDL_PROCESSING_H_

namespace sorter {

void RunOrdlProcessing();

}  // namespace sorter

#endif  // SORTER_ORDL_PROCESSING_H_
