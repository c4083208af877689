// libFuzzer: the parameter files of the three programs.
#include "reliability/bad_input_cases.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reliability::FuzzOne(reliability::ParameterFileCase, data, size);
  return 0;
}
