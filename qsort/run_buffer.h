// The sort buffer: one block of memory holding the bytes of as many input
// lines as fit at its front and their LineRefs at its back, so the whole
// run, index included, stays within the configured size. An input file that
// fits whole is mapped instead of read: its lines stay in the page cache and
// only their LineRefs take the block.
#ifndef QSORT_RUN_BUFFER_H_
#define QSORT_RUN_BUFFER_H_

#include <cstddef>
#include <cstdint>

#include "qsort/file_io.h"
#include "qsort/line_sort.h"

namespace qs {

// The lines of a sorted run still in memory, in their order.
struct SortedLines {
  const unsigned char* data;
  const LineRef* refs;
  size_t count;
};

enum class FillResult {
  kFull,         // buffer full; more input follows
  kEnd,          // the input is used up; this is the last run
  kReadError,    // errno tells why
  kLineTooLong,  // one line and its index entry do not fit the buffer
};

class RunBuffer {
 public:
  // bytes: the size of the block; at most 4 GiB - 1 (offsets are 32-bit).
  explicit RunBuffer(size_t bytes);
  ~RunBuffer();
  RunBuffer(const RunBuffer&) = delete;
  RunBuffer& operator=(const RunBuffer&) = delete;

  // False when the block could not be had.
  bool ok() const { return block_ != nullptr; }

  // Has the kernel provide the first `bytes` of the block now, shared among
  // `threads` threads, rather than one page at a time as reading reaches
  // them: a fresh page costs more to provide than to fill.
  void Prefault(size_t bytes, unsigned threads);

  // Maps the regular file fd of `size` bytes as the one run, when it and
  // its index entries fit the block and it ends with a line end; false
  // otherwise, with nothing taken (the lines are then read by Fill). Saves
  // copying the input and the kernel providing a fresh page for every 4 KiB
  // of it, which cost more than sorting a file of the usual size.
  // Its lines are indexed by up to `threads` threads.
  bool MapWholeInput(int fd, size_t size, unsigned threads = 1);

  // Starts a new run: the bytes read but not yet taken by the last run move
  // to the front, then lines are read from fd until the buffer is full or
  // the input ends. A last line without a line end gets CR LF. A run that
  // holds byte_limit bytes takes no further line (but always one). With the
  // input mapped, it is the one run: kEnd at once.
  FillResult Fill(int fd, size_t byte_limit = SIZE_MAX);

  // Orders the lines of the current run, with up to `threads` threads.
  void Sort(unsigned threads = 1);
  // Writes the current run's lines in their order.
  bool WriteTo(BufferedWriter* out) const;
  // The same into fd, an empty regular file, cut into parts that up to
  // `threads` threads write at their places (pwrite) through buffers of
  // writer_bytes. 0, or errno of a failed write.
  int WriteInParts(int fd, size_t writer_bytes, unsigned threads) const;

  size_t line_count() const { return ref_count_; }
  // Bytes of the current run's lines.
  size_t run_bytes() const { return taken_; }
  // Input bytes and lines taken by all runs so far.
  uint64_t bytes_taken() const { return bytes_taken_; }
  uint64_t lines_taken() const { return lines_taken_; }
  SortedLines sorted() const { return {data_, Refs(), ref_count_}; }

 private:
  size_t RefsStart() const { return limit_ - ref_count_ * sizeof(LineRef); }
  LineRef* Refs() const;
  bool AddLine(size_t offset, size_t length);
  // Enters the lines of a mapped input that ends in a line end; false when
  // their entries do not fit beside it.
  bool IndexMappedLines(const unsigned char* bytes, size_t size,
                        unsigned threads);
  FillResult FillRun(int fd, size_t byte_limit);

  unsigned char* block_;
  // The lines' bytes: the front of the block, or the mapped input.
  const unsigned char* data_;
  size_t mapped_bytes_ = 0;  // of the input, when mapped
  size_t bytes_;
  size_t limit_;          // end of the block, rounded for LineRef alignment
  size_t end_ = 0;        // end of the bytes read
  size_t taken_ = 0;      // end of the bytes that belong to a line of the run
  size_t ref_count_ = 0;  // lines of the current run
  bool input_ended_ = false;
  uint64_t bytes_taken_ = 0;
  uint64_t lines_taken_ = 0;
};

}  // namespace qs

#endif  // QSORT_RUN_BUFFER_H_
