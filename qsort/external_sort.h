// Sorting a text file of any size within a fixed amount of memory: runs
// that fit the buffer are sorted and, when there is more than one, written
// beside the output and merged.
#ifndef QSORT_EXTERNAL_SORT_H_
#define QSORT_EXTERNAL_SORT_H_

#include <cstddef>
#include <string>

namespace qs {

// Largest buffer accepted: LineRef offsets are 32-bit.
inline constexpr size_t kMaxBufferMiB = 4095;

// Sorts the lines of input into output (replaced only when all went well),
// in key order, equal keys in input order. buffer_bytes bounds the memory
// for lines and their index. On failure sets *error to one line naming the
// file and the reason, and leaves no output file (see RemoveStaleOutput).
bool SortFile(const std::string& input, const std::string& output,
              size_t buffer_bytes, std::string* error);

// Deletes an output file left by an earlier sort, so that a failed sort
// cannot pass for a good one. Leaves input alone when both name one file,
// and anything that is not a regular file.
void RemoveStaleOutput(const std::string& input, const std::string& output);

}  // namespace qs

#endif  // QSORT_EXTERNAL_SORT_H_
