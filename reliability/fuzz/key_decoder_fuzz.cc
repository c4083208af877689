// libFuzzer: terminal input through the key decoder.
#include "reliability/bad_input_cases.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reliability::FuzzOne(reliability::KeyDecoderCase, data, size);
  return 0;
}
