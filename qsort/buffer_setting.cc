/*
 * Turns a size in MiB, given as text, into bytes; a refused value yields 0 and a message.
 */
#include "qsort/buffer_setting.h"

#include "qsort/external_sort.h"

namespace qs {

size_t BufferBytes(const char* value, std::string* error) {
  // Set but empty, as "QSORT_BUFFER_MB=" in a profile leaves it: unset.
  if (value == nullptr || value[0] == '\0') return kDefaultBufferMiB << 20;
  size_t mib = 0;
  const std::string text(value);
  // Digits past four may wrap mib around in the loop, but such text stays refused whatever number
  // results.
  bool valid = text.size() <= 4;
  for (char c : text) {
    if (c < '0' || c > '9') valid = false;
    mib = mib * 10 + static_cast<size_t>(c - '0');
  }
  if (!valid || mib < 1 || mib > kMaxBufferMiB) {
    *error = "QSORT_BUFFER_MB: \"" + text +
             "\" is not a whole number of MiB from 1 to " +
             std::to_string(kMaxBufferMiB);
    return 0;
  }
  return mib << 20;
}

}  // namespace qs
