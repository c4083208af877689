#include "dupfind/twnl_processing.h"

namespace dupfind {

// The work file, the duplicate pass and the titles list come next.
void RunTwnlProcessing() {}

}  // namespace dupfind
