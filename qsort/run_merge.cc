#include "qsort/run_merge.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "qsort/line_sort.h"
#include "qsort/parallel_parts.h"

namespace qs {

namespace {

// Below this a reader would spend its time in system calls.
constexpr size_t kMinReaderBuffer = 4096;
// KeyChunk may look at one byte past a key; slack behind the buffer keeps
// that inside it even for a line without a line end.
constexpr size_t kSlack = 8;

// Walks the lines of one run: bytes [begin, end) of a file, read one
// buffer at a time, or the sorted lines still in memory. A failed read
// names the file as `name` says.
class RunReader {
 public:
  RunReader(int fd, const std::string& name, size_t capacity,
            uint64_t begin = 0, uint64_t end = UINT64_MAX)
      : fd_(fd),
        name_(&name),
        capacity_(capacity),
        buffer_(new unsigned char[capacity + kSlack]),
        file_position_(begin),
        file_end_(end) {}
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
        line_end_missing_ = true;
        return true;
      }
      if (!ReadMore()) return false;
    }
  }

  const unsigned char* line() const { return line_; }
  size_t length() const { return length_; }
  // Only the last line of a file can lack its line end.
  bool line_end_missing() const { return line_end_missing_; }
  const std::string& name() const { return *name_; }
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
    const size_t want = static_cast<size_t>(
        std::min<uint64_t>(capacity_ - end_, file_end_ - file_position_));
    ssize_t n = 0;
    if (want > 0) {
      do {
        n = pread(fd_, buffer_.get() + end_, want,
                  static_cast<off_t>(file_position_));
      } while (n < 0 && errno == EINTR);
    }
    if (n < 0) {
      error_ = errno;
      return false;
    }
    if (n == 0) ended_ = true;
    end_ += static_cast<size_t>(n);
    file_position_ += static_cast<uint64_t>(n);
    return true;
  }

  int fd_ = -1;
  const std::string* name_ = nullptr;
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
  uint64_t file_position_ = 0;
  uint64_t file_end_ = 0;
  bool ended_ = false;
  bool line_end_missing_ = false;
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

// The line end a last line without one is given, so that it cannot run
// into the line written after it.
constexpr char kAddedLineEnd[] = "\r\n";
constexpr size_t kAddedLineEndBytes = 2;

// Merges the readers' lines into out; equal keys come from the lower
// index.
bool MergeReaders(std::vector<RunReader>& readers, BufferedWriter* out,
                  std::string* error) {
  std::vector<size_t> heap;
  heap.reserve(readers.size());
  for (size_t i = 0; i < readers.size(); ++i) {
    if (readers[i].Next()) {
      heap.push_back(i);
    } else if (readers[i].error() != 0) {
      *error = Failure(readers[i].name() + ": read failed", readers[i].error());
      return false;
    }
  }
  for (size_t i = heap.size() / 2; i-- > 0;) SiftDown(readers, heap, i);
  while (!heap.empty()) {
    const size_t top = heap[0];
    RunReader& reader = readers[top];
    if (!out->Write(reader.line(), reader.length())) return false;
    if (reader.line_end_missing() &&
        !out->Write(kAddedLineEnd, kAddedLineEndBytes)) {
      return false;
    }
    if (!reader.Next()) {
      if (reader.error() != 0) {
        *error = Failure(reader.name() + ": read failed", reader.error());
        return false;
      }
      heap[0] = heap.back();
      heap.pop_back();
    }
    SiftDown(readers, heap, 0);
  }
  return true;
}

// A part of the merge is worth a thread from this many lines in memory on.
constexpr size_t kMinPartLines = size_t{32} << 10;

// Reads up to size bytes at offset; the bytes read, fewer at the end.
ssize_t ReadAt(int fd, unsigned char* buffer, size_t size, uint64_t offset) {
  ssize_t n;
  do {
    n = pread(fd, buffer, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n;
}

// The start of the first line of a sorted run file that begins at or after
// position, within [position, end), and into *key up to kKeyColumns of
// its key bytes. end when there is none. Sets *err on a read failure.
uint64_t LineFrom(int fd, uint64_t position, uint64_t end, std::string* key,
                  int* err) {
  constexpr size_t kPiece = 4096;
  unsigned char piece[kPiece];
  uint64_t start = position;
  uint64_t at = 0;  // of the piece in the file
  uint64_t piece_bytes = 0;
  if (position > 0) {
    // The line that begins at or after position starts after the first LF
    // at or after position - 1.
    at = position - 1;
    for (;;) {
      if (at >= end) return end;
      const ssize_t n = ReadAt(fd, piece, kPiece, at);
      if (n <= 0) {
        if (n < 0) *err = errno;
        return end;
      }
      piece_bytes = static_cast<uint64_t>(n);
      const void* lf = std::memchr(piece, '\n', static_cast<size_t>(n));
      if (lf != nullptr) {
        start = at +
                static_cast<uint64_t>(static_cast<const unsigned char*>(lf) -
                                      piece) +
                1;
        break;
      }
      at += static_cast<uint64_t>(n);
    }
  }
  if (start >= end) return end;
  // The key bytes are often in the piece read already.
  const unsigned char* bytes = piece + (start - at);
  ssize_t n = kKeyColumns + 2;
  if (position == 0 || at + piece_bytes < start + kKeyColumns + 2) {
    bytes = piece;
    n = ReadAt(fd, piece, kKeyColumns + 2, start);
    if (n < 0) {
      *err = errno;
      return end;
    }
  }
  // The key ends with the line, which may end within the bytes read.
  const void* lf = std::memchr(bytes, '\n', static_cast<size_t>(n));
  const size_t length =
      lf != nullptr
          ? static_cast<size_t>(static_cast<const unsigned char*>(lf) - bytes) +
                1
          : static_cast<size_t>(n);
  key->assign(reinterpret_cast<const char*>(bytes), KeyLength(bytes, length));
  return start;
}

// The start of the first line in [begin, end) of a sorted run file whose key
// is not below key: a search over byte positions, each taken to the line
// that begins there.
uint64_t FirstLineFrom(int fd, uint64_t begin, uint64_t end,
                       const unsigned char* key, size_t key_length, int* err) {
  std::string found;
  uint64_t low = begin;
  uint64_t high = end;
  while (low < high && *err == 0) {
    const uint64_t middle = low + (high - low) / 2;
    const uint64_t line = LineFrom(fd, middle, end, &found, err);
    const bool at_or_above =
        line == end ||
        CompareKeys(reinterpret_cast<const unsigned char*>(found.data()),
                    found.size(), key, key_length) >= 0;
    if (at_or_above) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return LineFrom(fd, low, end, &found, err);
}

}  // namespace

bool MergeRuns(const std::vector<TempFile>& runs, const SortedLines* in_memory,
               size_t reader_bytes, BufferedWriter* out, std::string* error) {
  const size_t reader_buffer = std::max(reader_bytes, kMinReaderBuffer);
  std::vector<RunReader> readers;
  readers.reserve(runs.size() + 1);
  for (const TempFile& run : runs)
    readers.emplace_back(run.fd(), run.path(), reader_buffer);
  if (in_memory != nullptr) readers.emplace_back(*in_memory);
  return MergeReaders(readers, out, error);
}

bool MergeStretches(const Stretches& stretches, size_t reader_bytes,
                    BufferedWriter* out, std::string* error) {
  const size_t reader_buffer = std::max(reader_bytes, kMinReaderBuffer);
  std::vector<RunReader> readers;
  readers.reserve(stretches.count());
  for (size_t i = 0; i < stretches.count(); ++i) {
    readers.emplace_back(stretches.fd, stretches.name, reader_buffer,
                         stretches.bounds[i], stretches.bounds[i + 1]);
  }
  return MergeReaders(readers, out, error);
}

namespace {

// Where the parts of a merge in parts begin and end. Part p takes the lines
// whose keys are at least the key of a chosen line of the run in memory
// (none for part 0) and below the next part's; lines of equal keys so stay
// in one part, in run order.
struct MergeCuts {
  std::vector<size_t> memory;               // [p]: index in the run in memory
  std::vector<std::vector<uint64_t>> file;  // [r][p]: byte in run file r
  std::vector<uint64_t> output;             // [p]: byte in the output
};

bool CutMerge(const std::vector<TempFile>& runs, const SortedLines& in_memory,
              unsigned parts, MergeCuts* cuts, std::string* error) {
  const size_t count = in_memory.count;
  cuts->memory.assign(parts + 1, count);
  cuts->file.assign(runs.size(), std::vector<uint64_t>(parts + 1, 0));
  cuts->output.assign(parts + 1, 0);
  for (size_t r = 0; r < runs.size(); ++r) {
    struct stat st;
    if (fstat(runs[r].fd(), &st) != 0) {
      *error = Failure(runs[r].path() + ": read failed", errno);
      return false;
    }
    cuts->file[r][parts] = static_cast<uint64_t>(st.st_size);
  }
  cuts->memory[0] = 0;
  for (unsigned p = 1; p < parts; ++p) {
    const LineRef& split = in_memory.refs[count * p / parts];
    const unsigned char* key = in_memory.data + split.offset;
    const size_t key_length = KeyLength(key, split.length);
    const LineRef* first = std::lower_bound(
        in_memory.refs + cuts->memory[p - 1], in_memory.refs + count, 0,
        [&](const LineRef& ref, int) {
          const unsigned char* line = in_memory.data + ref.offset;
          return CompareKeys(line, KeyLength(line, ref.length), key,
                             key_length) < 0;
        });
    cuts->memory[p] = static_cast<size_t>(first - in_memory.refs);
    for (size_t r = 0; r < runs.size(); ++r) {
      int err = 0;
      cuts->file[r][p] =
          FirstLineFrom(runs[r].fd(), cuts->file[r][p - 1],
                        cuts->file[r][parts], key, key_length, &err);
      if (err != 0) {
        *error = Failure(runs[r].path() + ": read failed", err);
        return false;
      }
    }
  }
  // A part starts in the output after all lines before it in every run.
  uint64_t memory_bytes = 0;
  unsigned p = 0;
  for (size_t i = 0; i <= count && p <= parts; ++i) {
    for (; p <= parts && cuts->memory[p] == i; ++p) {
      cuts->output[p] = memory_bytes;
      for (size_t r = 0; r < runs.size(); ++r) {
        cuts->output[p] += cuts->file[r][p];
      }
    }
    if (i < count) memory_bytes += in_memory.refs[i].length;
  }
  return true;
}

// What one part of a merge in parts ended with.
struct PartResult {
  std::string error;
  int write_error = 0;
};

// Merges the readers' lines into out_fd from byte `offset` on.
void MergePart(std::vector<RunReader>& readers, int out_fd, size_t writer_bytes,
               uint64_t offset, PartResult* result) {
  BufferedWriter out(out_fd, writer_bytes, static_cast<off_t>(offset));
  if (!MergeReaders(readers, &out, &result->error) || !out.Flush()) {
    result->write_error = out.error();
  }
}

// The first failure of the parts, or else the output ended at `end`, where
// the last part ends, whatever was there before.
bool FinishParts(const std::vector<PartResult>& results, int out_fd,
                 uint64_t end, int* write_error, std::string* error) {
  for (const PartResult& result : results) {
    if (result.write_error != 0) {
      *write_error = result.write_error;
      return false;
    }
    if (!result.error.empty()) {
      *error = result.error;
      return false;
    }
  }
  if (ftruncate(out_fd, static_cast<off_t>(end)) != 0) {
    *write_error = errno;
    return false;
  }
  return true;
}

}  // namespace

bool MergeRunsInParts(const std::vector<TempFile>& runs,
                      const SortedLines& in_memory, size_t reader_bytes,
                      size_t writer_bytes, int out_fd, unsigned threads,
                      int* write_error, std::string* error) {
  const auto parts = static_cast<unsigned>(std::clamp<size_t>(
      in_memory.count / kMinPartLines, 1, threads * kPartsPerThread));
  MergeCuts cuts;
  if (!CutMerge(runs, in_memory, parts, &cuts, error)) return false;
  std::vector<PartResult> results(parts);
  auto merge_part = [&](unsigned p) {
    std::vector<RunReader> readers;
    readers.reserve(runs.size() + 1);
    for (size_t r = 0; r < runs.size(); ++r) {
      readers.emplace_back(runs[r].fd(), runs[r].path(),
                           std::max(reader_bytes, kMinReaderBuffer),
                           cuts.file[r][p], cuts.file[r][p + 1]);
    }
    readers.emplace_back(SortedLines{in_memory.data,
                                     in_memory.refs + cuts.memory[p],
                                     cuts.memory[p + 1] - cuts.memory[p]});
    MergePart(readers, out_fd, writer_bytes, cuts.output[p], &results[p]);
  };
  ForEachPart(parts, threads, merge_part);
  return FinishParts(results, out_fd, cuts.output[parts], write_error, error);
}

namespace {

// Where each part of a merge of stretches starts in each stretch: cut[p][s]
// is the first line of stretch s whose key is not below the key of a line
// chosen for part p in the largest stretch; lines of equal keys so stay in
// one part, in stretch order. cut[parts] holds the stretches' ends.
bool CutStretches(const Stretches& stretches, unsigned parts, unsigned threads,
                  std::vector<std::vector<uint64_t>>* cut, std::string* error) {
  const std::vector<uint64_t>& bounds = stretches.bounds;
  const size_t count = stretches.count();
  size_t largest = 0;
  for (size_t s = 1; s < count; ++s) {
    if (bounds[s + 1] - bounds[s] > bounds[largest + 1] - bounds[largest]) {
      largest = s;
    }
  }
  cut->assign(parts + 1, std::vector<uint64_t>(count));
  for (size_t s = 0; s < count; ++s) {
    (*cut)[0][s] = bounds[s];
    (*cut)[parts][s] = bounds[s + 1];
  }
  // Each cut is found on its own, so they are shared among the threads.
  std::vector<int> errors(parts, 0);
  const uint64_t begin = bounds[largest];
  const uint64_t end = bounds[largest + 1];
  ForEachPart(parts - 1, threads, [&](unsigned i) {
    const unsigned p = i + 1;
    std::vector<uint64_t>& at = (*cut)[p];
    std::string key;
    int& err = errors[p];
    const uint64_t split = LineFrom(
        stretches.fd, begin + (end - begin) * p / parts, end, &key, &err);
    if (split == end) {
      // No line to cut at: this part and those after it are empty.
      for (size_t s = 0; s < count; ++s) at[s] = bounds[s + 1];
      return;
    }
    for (size_t s = 0; s < count && err == 0; ++s) {
      at[s] = FirstLineFrom(stretches.fd, bounds[s], bounds[s + 1],
                            reinterpret_cast<const unsigned char*>(key.data()),
                            key.size(), &err);
    }
  });
  for (int err : errors) {
    if (err != 0) {
      *error = Failure(stretches.name + ": read failed", err);
      return false;
    }
  }
  return true;
}

}  // namespace

bool MergeStretchesInParts(const Stretches& stretches, unsigned parts,
                           unsigned threads, size_t reader_bytes,
                           size_t writer_bytes, int out_fd, int* write_error,
                           std::string* error) {
  const std::vector<uint64_t>& bounds = stretches.bounds;
  const size_t count = stretches.count();
  parts = std::max(parts, 1u);
  std::vector<std::vector<uint64_t>> cut;
  if (!CutStretches(stretches, parts, threads, &cut, error)) return false;
  // A part starts in the output after all lines before it in every
  // stretch, and after the line end given to an unended last line.
  std::vector<uint64_t> output(parts + 1, 0);
  for (unsigned p = 0; p <= parts; ++p) {
    for (size_t s = 0; s < count; ++s) output[p] += cut[p][s] - bounds[s];
    if (stretches.line_end_missing && cut[p][count - 1] == bounds.back()) {
      output[p] += kAddedLineEndBytes;
    }
  }
  std::vector<PartResult> results(parts);
  const size_t reader_buffer = std::max(reader_bytes, kMinReaderBuffer);
  auto merge_part = [&](unsigned p) {
    std::vector<RunReader> readers;
    readers.reserve(count);
    for (size_t s = 0; s < count; ++s) {
      // Empty ranges are left out; the others keep their order.
      if (cut[p][s] == cut[p + 1][s]) continue;
      readers.emplace_back(stretches.fd, stretches.name, reader_buffer,
                           cut[p][s], cut[p + 1][s]);
    }
    MergePart(readers, out_fd, writer_bytes, output[p], &results[p]);
  };
  ForEachPart(parts, threads, merge_part);
  return FinishParts(results, out_fd, output[parts], write_error, error);
}

}  // namespace qs
