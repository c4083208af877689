// libFuzzer: RBRX.REP through RBRX.
#include "reliability/bad_input_cases.h"

// Returning 0 lets libFuzzer keep the input in its corpus.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reliability::FuzzOne(reliability::ReplaceListCase, data, size);
  return 0;
}
