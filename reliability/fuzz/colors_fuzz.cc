// libFuzzer: colors.mmf through a whole RBRX run.
#include "reliability/bad_input_cases.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reliability::FuzzOne(reliability::ColorsCase, data, size);
  return 0;
}
