/*
 * Puts read, write and pwrite behind calls that retry on interruption and finish partial writes.
 * Pieces gather in one buffer, which goes out when the next piece does not fit. Destruction
 * flushes nothing, so the last call must be Flush, whose result also covers earlier failures.
 */
#include "qsort/file_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qs {

std::string Failure(const std::string& what, int err) {
  return what + ": " + std::strerror(err);
}

ssize_t ReadSome(int fd, void* buffer, size_t size) {
  for (;;) {
    const ssize_t n = read(fd, buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

BufferedWriter::BufferedWriter(int fd, size_t capacity, off_t offset)
    : fd_(fd),
      offset_(offset),
      capacity_(capacity),
      buffer_(new unsigned char[capacity]) {}

bool BufferedWriter::Write(const void* data, size_t size) {
  if (error_ != 0) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (used_ + size <= capacity_) {
    std::memcpy(buffer_.get() + used_, bytes, size);
    used_ += size;
    return true;
  }
  if (!Flush()) return false;
  // The buffer is empty by now, so writing past it keeps the byte order.
  if (size >= capacity_) return WriteThrough(bytes, size);
  std::memcpy(buffer_.get(), bytes, size);
  used_ = size;
  return true;
}

bool BufferedWriter::Flush() {
  if (error_ != 0) return false;
  const size_t used = used_;
  used_ = 0;
  return WriteThrough(buffer_.get(), used);
}

bool BufferedWriter::WriteThrough(const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t n =
        offset_ < 0 ? write(fd_, data, size) : pwrite(fd_, data, size, offset_);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return false;
    }
    if (n == 0) {  // no progress and no reason: treat as a full disk
      error_ = ENOSPC;
      return false;
    }
    // A call may take only part: with 60 of 100 bytes written, the loop goes on with the last 40.
    data += n;
    size -= static_cast<size_t>(n);
    if (offset_ >= 0) offset_ += n;
  }
  return true;
}

}  // namespace qs
