#include "catclean/rbrx_processing.h"

namespace catclean {

// The cleaning run and the list of recipes without categories come next.
void RunRbrxProcessing() {}

}  // namespace catclean
