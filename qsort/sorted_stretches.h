// Finding an input that is already sorted in a few stretches, such as a
// list of titles gathered from databases that were each sorted before: its
// stretches can be merged straight from the file, with no sort and no run
// files.
#ifndef QSORT_SORTED_STRETCHES_H_
#define QSORT_SORTED_STRETCHES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qs {

// The maximal stretches of lines of one file whose keys do not descend, in
// file order: stretch i is bytes [bounds[i], bounds[i + 1]) of fd. Every
// stretch but the last ends with a line end.
struct Stretches {
  int fd = -1;
  std::string name;  // what a failed read names
  std::vector<uint64_t> bounds;
  // The last line has no line end (and is given CR LF when written).
  bool line_end_missing = false;

  size_t count() const { return bounds.empty() ? 0 : bounds.size() - 1; }
};

enum class StretchScan {
  kFound,       // at most the stretches asked for
  kUnsuitable,  // more of them, or a line longer than allowed
  kReadError,   // errno tells why
};

// Looks for the stretches of bytes [begin, end) of fd in one pass, shared
// among up to `threads` threads, which stops as soon as there are more than
// max_stretches or a line is longer than max_line bytes, so an unsorted
// input costs a few KiB of reading. Input of no bytes is one empty stretch.
// Sets the bounds and line_end_missing of *stretches.
StretchScan FindStretches(int fd, uint64_t begin, uint64_t end,
                          size_t max_stretches, size_t max_line,
                          unsigned threads, Stretches* stretches);

}  // namespace qs

#endif  // QSORT_SORTED_STRETCHES_H_
