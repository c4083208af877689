// Writes a file through one fixed buffer, so that a database of a million
// records streams to disk without ever being held in memory.
#ifndef TOOLS_BUFFERED_WRITER_H_
#define TOOLS_BUFFERED_WRITER_H_

#include <cstdio>
#include <string>
#include <string_view>

namespace tools {

class BufferedWriter {
 public:
  explicit BufferedWriter(size_t buffer_size = 1 << 20);
  ~BufferedWriter();  // closes without reporting; call Close() to check
  BufferedWriter(const BufferedWriter&) = delete;
  BufferedWriter& operator=(const BufferedWriter&) = delete;

  // Creates or empties `path`. On failure returns false and sets *error.
  bool Open(const std::string& path, std::string* error);
  // Queues bytes; returns false (and sets *error) once a write has failed.
  bool Write(std::string_view bytes, std::string* error);
  // Flushes and closes; false (and *error) when anything was lost.
  bool Close(std::string* error);

 private:
  bool Flush(std::string* error);

  std::string path_;
  std::string buffer_;
  size_t used_ = 0;
  std::FILE* file_ = nullptr;
};

}  // namespace tools

#endif  // TOOLS_BUFFERED_WRITER_H_
