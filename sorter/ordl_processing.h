// ORDL's processing sequence, run by the run frame: every listed database
// re-sorted, the sorted titles list, the closing lines.
#ifndef SORTER_ORDL_PROCESSING_H_
#define SORTER_ORDL_PROCESSING_H_

namespace sorter {

void RunSorter();

// The name the program profile hands to the run frame.
inline void RunOrdlProcessing() { RunSorter(); }

}  // namespace sorter

#endif  // SORTER_ORDL_PROCESSING_H_
