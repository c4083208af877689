// System-call level file access for the sort: reads that retry on
// interruption and a buffered writer that checks every write.
#ifndef QSORT_FILE_IO_H_
#define QSORT_FILE_IO_H_

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>

namespace qs {

// "what: reason" for an errno value.
std::string Failure(const std::string& what, int err);

// read(2) that retries when interrupted: bytes read, 0 at the end, -1 with
// errno set on failure.
ssize_t ReadSome(int fd, void* buffer, size_t size);

// Collects small writes into large ones. The first failure is kept and
// every later call fails with it, so a caller may check at the end only.
// Given an offset, writes there and on (pwrite), leaving the descriptor's
// own position alone, so several writers can fill parts of one file.
class BufferedWriter {
 public:
  BufferedWriter(int fd, size_t capacity, off_t offset = -1);
  BufferedWriter(const BufferedWriter&) = delete;
  BufferedWriter& operator=(const BufferedWriter&) = delete;

  bool Write(const void* data, size_t size);
  bool Flush();
  // errno of the first failure, 0 while all went well.
  int error() const { return error_; }

 private:
  bool WriteThrough(const unsigned char* data, size_t size);

  int fd_;
  off_t offset_;  // -1: write at the descriptor's position
  size_t capacity_;
  size_t used_ = 0;
  int error_ = 0;
  std::unique_ptr<unsigned char[]> buffer_;
};

}  // namespace qs

#endif  // QSORT_FILE_IO_H_
