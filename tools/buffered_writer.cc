/*
 * Collects bytes in a fixed buffer and hands them to an unbuffered stdio file when the buffer is
 * full or Close is called. Open comes first, then the Write calls, then Close, which tells whether
 * the last bytes got through. A failed flush closes the file, so later calls to Write and Close
 * fail until Open succeeds again.
 */
#include "tools/buffered_writer.h"

#include <cerrno>
#include <cstring>

namespace tools {
namespace {

std::string Describe(const std::string& what, const std::string& path,
                     int error_number) {
  return "cannot " + what + " " + path + ": " + std::strerror(error_number);
}

}  // namespace

// A size of 0 becomes 1, since Write would loop forever on a buffer without room.
BufferedWriter::BufferedWriter(size_t buffer_size)
    : buffer_(buffer_size == 0 ? 1 : buffer_size, '\0') {}

BufferedWriter::~BufferedWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

bool BufferedWriter::Open(const std::string& path, std::string* error) {
  if (file_ != nullptr) std::fclose(file_);
  path_ = path;
  used_ = 0;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    *error = Describe("create", path, errno);
    return false;
  }
  // Our own buffer already batches the writes; a second one only copies.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  return true;
}

bool BufferedWriter::Write(std::string_view bytes, std::string* error) {
  if (file_ == nullptr) {
    *error = "cannot write " + path_ + ": file is not open";
    return false;
  }
  while (!bytes.empty()) {
    // A full buffer is flushed only when more bytes come: with 4 bytes of buffer, a first Write of
    // 10 puts out 4 and 4 and keeps 2.
    if (used_ == buffer_.size() && !Flush(error)) return false;
    const size_t room = buffer_.size() - used_;
    const size_t take = bytes.size() < room ? bytes.size() : room;
    bytes.copy(buffer_.data() + used_, take);
    used_ += take;
    bytes.remove_prefix(take);
  }
  return true;
}

bool BufferedWriter::Flush(std::string* error) {
  if (used_ > 0 && std::fwrite(buffer_.data(), 1, used_, file_) != used_) {
    *error = Describe("write", path_, errno);
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  used_ = 0;
  return true;
}

bool BufferedWriter::Close(std::string* error) {
  if (file_ == nullptr) {
    *error = "cannot close " + path_ + ": file is not open";
    return false;
  }
  const bool flushed = Flush(error);
  if (!flushed) return false;
  std::FILE* file = file_;
  // Cleared first because fclose ends the stream even when it fails, and the destructor must not
  // close it again.
  file_ = nullptr;
  if (std::fclose(file) != 0) {
    *error = Describe("close", path_, errno);
    return false;
  }
  return true;
}

}  // namespace tools
