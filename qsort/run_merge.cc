#include "qsort/run_merge.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "qsort/line_sort.h"

namespace qs {

namespace {

// Below this a reader would spend its time in system calls.
constexpr size_t kMinReaderBuffer = 4096;
// KeyChunk may look at one byte past a key; slack behind the buffer keeps
// that inside it even for a line without a line end.
constexpr size_t kSlack = 8;

// Walks the lines of one run: a file, read one buffer at a time, or the
// sorted lines still in memory.
class RunReader {
 public:
  RunReader(int fd, size_t capacity)
      : fd_(fd),
        capacity_(capacity),
        buffer_(new unsigned char[capacity + kSlack]) {}
  explicit RunReader(const SortedLines& lines) : memory_(lines) {}

  // Moves to the next line: false at the end of the run or on a read
  // failure (error() then holds errno).
  bool Next() {
    if (memory_.refs != nullptr) {
      if (memory_index_ == memory_.count) return false;
      // The lines lie all over the sort buffer: ask for them ahead.
      constexpr size_t kAhead = 8;
      if (memory_index_ + kAhead < memory_.count) {
        const LineRef& ahead = memory_.refs[memory_index_ + kAhead];
        __builtin_prefetch(memory_.data + ahead.offset);
        __builtin_prefetch(memory_.data + ahead.offset + ahead.length - 1);
      }
      const LineRef& ref = memory_.refs[memory_index_++];
      line_ = memory_.data + ref.offset;
      SetLine(ref.length);
      return true;
    }
    begin_ += length_;
    length_ = 0;
    for (;;) {
      const void* lf = std::memchr(buffer_.get() + begin_, '\n', end_ - begin_);
      if (lf != nullptr) {
        line_ = buffer_.get() + begin_;
        SetLine(static_cast<const unsigned char*>(lf) + 1 - line_);
        return true;
      }
      if (ended_) {
        if (begin_ == end_) return false;
        std::memset(buffer_.get() + end_, 0, kSlack);
        line_ = buffer_.get() + begin_;
        SetLine(end_ - begin_);
        return true;
      }
      if (!ReadMore()) return false;
    }
  }

  const unsigned char* line() const { return line_; }
  size_t length() const { return length_; }
  size_t key_length() const { return key_length_; }
  uint64_t chunk() const { return chunk_; }
  int error() const { return error_; }

 private:
  void SetLine(size_t length) {
    length_ = length;
    key_length_ = KeyLength(line(), length);
    chunk_ = KeyChunk(line(), key_length_, 0);
  }

  // Moves the partial line to the front and reads behind it; a line longer
  // than the buffer makes the buffer grow.
  bool ReadMore() {
    const size_t pending = end_ - begin_;
    if (pending == capacity_) {
      capacity_ *= 2;
      std::unique_ptr<unsigned char[]> bigger(
          new unsigned char[capacity_ + kSlack]);
      std::memcpy(bigger.get(), buffer_.get() + begin_, pending);
      buffer_ = std::move(bigger);
    } else {
      std::memmove(buffer_.get(), buffer_.get() + begin_, pending);
    }
    begin_ = 0;
    end_ = pending;
    const ssize_t n = ReadSome(fd_, buffer_.get() + end_, capacity_ - end_);
    if (n < 0) {
      error_ = errno;
      return false;
    }
    if (n == 0) ended_ = true;
    end_ += static_cast<size_t>(n);
    return true;
  }

  int fd_ = -1;
  size_t capacity_ = 0;
  std::unique_ptr<unsigned char[]> buffer_;
  SortedLines memory_ = {nullptr, nullptr, 0};
  size_t memory_index_ = 0;
  const unsigned char* line_ = nullptr;
  size_t begin_ = 0;
  size_t end_ = 0;
  size_t length_ = 0;
  size_t key_length_ = 0;
  uint64_t chunk_ = 0;
  bool ended_ = false;
  int error_ = 0;
};

// Reader a goes before reader b: smaller key, or equal key and earlier run.
bool Before(const std::vector<RunReader>& readers, size_t a, size_t b) {
  const RunReader& x = readers[a];
  const RunReader& y = readers[b];
  if (x.chunk() != y.chunk()) return x.chunk() < y.chunk();
  const int c = CompareKeys(x.line(), x.key_length(), y.line(), y.key_length());
  return c != 0 ? c < 0 : a < b;
}

// Restores the heap order below position i of a min-heap of reader indexes.
void SiftDown(const std::vector<RunReader>& readers, std::vector<size_t>& heap,
              size_t i) {
  const size_t n = heap.size();
  for (;;) {
    size_t best = i;
    const size_t left = 2 * i + 1;
    const size_t right = left + 1;
    if (left < n && Before(readers, heap[left], heap[best])) best = left;
    if (right < n && Before(readers, heap[right], heap[best])) best = right;
    if (best == i) return;
    std::swap(heap[i], heap[best]);
    i = best;
  }
}

}  // namespace

bool MergeRuns(const std::vector<TempFile>& runs, const SortedLines* in_memory,
               size_t reader_bytes, BufferedWriter* out, std::string* error) {
  const size_t reader_buffer = std::max(reader_bytes, kMinReaderBuffer);
  std::vector<RunReader> readers;
  readers.reserve(runs.size() + 1);
  std::vector<size_t> heap;
  for (size_t i = 0; i < runs.size(); ++i) {
    readers.emplace_back(runs[i].fd(), reader_buffer);
    if (readers[i].Next()) {
      heap.push_back(i);
    } else if (readers[i].error() != 0) {
      *error = Failure(runs[i].path() + ": read failed", readers[i].error());
      return false;
    }
  }
  if (in_memory != nullptr) {
    readers.emplace_back(*in_memory);
    if (readers.back().Next()) heap.push_back(readers.size() - 1);
  }
  for (size_t i = heap.size() / 2; i-- > 0;) SiftDown(readers, heap, i);
  while (!heap.empty()) {
    const size_t top = heap[0];
    RunReader& reader = readers[top];
    if (!out->Write(reader.line(), reader.length())) return false;
    if (!reader.Next()) {
      if (reader.error() != 0) {
        *error = Failure(runs[top].path() + ": read failed", reader.error());
        return false;
      }
      heap[0] = heap.back();
      heap.pop_back();
    }
    SiftDown(readers, heap, 0);
  }
  return true;
}

}  // namespace qs
