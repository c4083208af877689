#include "sorter/ordl_processing.h"

namespace sorter {

// The re-sort and the sorted titles list come next.
void RunOrdlProcessing() {}

}  // namespace sorter
