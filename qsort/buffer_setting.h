// The sort buffer size, from the environment variable QSORT_BUFFER_MB.
#ifndef QSORT_BUFFER_SETTING_H_
#define QSORT_BUFFER_SETTING_H_

#include <cstddef>
#include <string>

namespace qs {

inline constexpr size_t kDefaultBufferMiB = 64;

// Buffer size in bytes for the variable's value (nullptr when unset, or
// empty: the default). The value is a whole number of MiB from 1 to
// kMaxBufferMiB; anything else sets *error and returns 0.
size_t BufferBytes(const char* value, std::string* error);

}  // namespace qs

#endif  // QSORT_BUFFER_SETTING_H_
