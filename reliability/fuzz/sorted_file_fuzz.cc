// libFuzzer: TMP001.SRT read back by ORDL and TWNL.
#include "reliability/bad_input_cases.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reliability::FuzzOne(reliability::SortedFileCase, data, size);
  return 0;
}
