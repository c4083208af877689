// libFuzzer: INDEX.MME through RBRX, ORDL and TWNL.
#include "reliability/bad_input_cases.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reliability::FuzzOne(reliability::IndexCase, data, size);
  return 0;
}
