#include "qsort/external_sort.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "qsort/file_io.h"
#include "qsort/output_target.h"
#include "qsort/parallel_parts.h"
#include "qsort/run_buffer.h"
#include "qsort/run_merge.h"
#include "qsort/sorted_stretches.h"
#include "qsort/temp_file.h"

namespace qs {

namespace {

constexpr size_t kWriteBuffer = size_t{256} << 10;
// Each merge input wants a buffer of its own, and descriptors are limited.
constexpr size_t kMinMergeShare = size_t{64} << 10;
constexpr size_t kMaxFanIn = 128;
// The last run may stay in memory and be merged from there when so few
// runs were written that their readers' buffers cost little beside it.
constexpr size_t kMaxRunsBesideMemory = 8;
constexpr size_t kReaderBesideMemory = size_t{128} << 10;
// Each thread of a merge in parts has a reader per run and a writer.
constexpr size_t kReaderInParts = size_t{64} << 10;
constexpr size_t kWriterInParts = size_t{128} << 10;
// The readers of an input's sorted stretches share the buffer's size.
constexpr size_t kMinStretchReader = size_t{4} << 10;
constexpr size_t kMaxStretchReader = size_t{256} << 10;
constexpr unsigned kStretchMergeThreads = 4;
constexpr size_t kStretchWriter = size_t{1} << 20;
// A part of a merge of stretches is worth a thread from this many bytes on.
constexpr uint64_t kMinStretchPartBytes = uint64_t{4} << 20;

// An open file, or one of the standard streams, which stays open.
class OpenFile {
 public:
  OpenFile(const std::string& path, int flags, int standard_fd)
      : fd_(path == kStandardStream ? standard_fd
                                    : open(path.c_str(), flags | O_CLOEXEC)),
        owned_(path != kStandardStream) {}
  ~OpenFile() { Close(); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }
  // False with errno set when closing reports a failure.
  bool Close() {
    if (!owned_ || fd_ < 0) return true;
    const int fd = std::exchange(fd_, -1);
    return close(fd) == 0;
  }

 private:
  int fd_;
  bool owned_;
};

// Where the sorted lines are written: the output's temporary file, which
// threads may fill in parts, or the output itself when it is written in
// place, in order.
struct Sink {
  int fd;
  std::string written;  // what a failed write names
  bool in_place;
};

std::string SizeText(size_t bytes) {
  if (bytes % (size_t{1} << 20) == 0) {
    return std::to_string(bytes >> 20) + " MiB";
  }
  return std::to_string(bytes) + " bytes";
}

std::string CannotCreateTemp(const std::string& output,
                             const std::string& dir) {
  return Failure(output + ": cannot create a temporary file in " + dir, errno);
}

std::string CannotWrite(const std::string& output, const std::string& file,
                        int err) {
  if (file.empty()) return Failure(output + ": cannot write", err);
  return Failure(output + ": cannot write " + file, err);
}

// Writes the buffer's sorted run to a new file in dir, ready for reading.
bool WriteRun(const RunBuffer& buffer, const std::string& output,
              const std::string& dir, unsigned threads,
              std::vector<TempFile>* runs, std::string* error) {
  TempFile run;
  if (!run.Create(dir)) {
    *error = CannotCreateTemp(output, dir);
    return false;
  }
  run.ReserveRoom(buffer.run_bytes());
  const int write_error =
      buffer.WriteInParts(run.fd(), kWriterInParts, threads);
  if (write_error != 0) {
    *error = CannotWrite(output, run.path(), write_error);
    return false;
  }
  if (!run.ReopenForReading()) {
    *error = CannotWrite(output, run.path(), errno);
    return false;
  }
  runs->push_back(std::move(run));
  return true;
}

// Has merge write into the sink through one writer. merge sets *error on
// a failed read; a failed write is named here.
bool MergeInto(const std::string& output, const Sink& sink, std::string* error,
               const std::function<bool(BufferedWriter*)>& merge) {
  BufferedWriter writer(sink.fd, kWriteBuffer);
  if (!merge(&writer) || !writer.Flush()) {
    if (writer.error() != 0)
      *error = CannotWrite(output, sink.written, writer.error());
    return false;
  }
  return true;
}

bool Merge(const std::vector<TempFile>& runs, const SortedLines* in_memory,
           size_t reader_bytes, const std::string& output, const Sink& sink,
           std::string* error) {
  return MergeInto(output, sink, error, [&](BufferedWriter* writer) {
    return MergeRuns(runs, in_memory, reader_bytes, writer, error);
  });
}

// Writes the sorted lines of the buffer, the whole input, to the output.
bool WriteAll(const RunBuffer& buffer, unsigned threads,
              const std::string& output, const Sink& sink, std::string* error) {
  if (sink.in_place) {
    BufferedWriter writer(sink.fd, kWriteBuffer);
    buffer.WriteTo(&writer);
    if (!writer.Flush()) {
      *error = CannotWrite(output, sink.written, writer.error());
      return false;
    }
    return true;
  }
  const int write_error = buffer.WriteInParts(sink.fd, kWriterInParts, threads);
  if (write_error != 0) {
    *error = CannotWrite(output, sink.written, write_error);
    return false;
  }
  return true;
}

// Merges the runs written and the last one, still in the buffer, into the
// output.
bool MergeWithLast(const std::vector<TempFile>& runs, const SortedLines& last,
                   unsigned threads, const std::string& output,
                   const Sink& sink, std::string* error) {
  if (sink.in_place || threads < 2) {
    return Merge(runs, &last, kReaderBesideMemory, output, sink, error);
  }
  int write_error = 0;
  if (!MergeRunsInParts(runs, last, kReaderInParts, kWriterInParts, sink.fd,
                        threads, &write_error, error)) {
    if (write_error != 0) {
      *error = CannotWrite(output, sink.written, write_error);
    }
    return false;
  }
  return true;
}

// Merges groups of runs, in order, until few enough are left for one
// merge, then merges those into target.
bool MergeAll(std::vector<TempFile> runs, size_t buffer_bytes,
              const std::string& output, const std::string& dir,
              const Sink& sink, std::string* error) {
  const size_t fan_in =
      std::clamp(buffer_bytes / kMinMergeShare, size_t{2}, kMaxFanIn);
  while (runs.size() > fan_in) {
    std::vector<TempFile> merged;
    for (size_t begin = 0; begin < runs.size(); begin += fan_in) {
      const size_t end = std::min(begin + fan_in, runs.size());
      if (end - begin == 1) {
        merged.push_back(std::move(runs[begin]));
        continue;
      }
      std::vector<TempFile> group;
      for (size_t i = begin; i < end; ++i) group.push_back(std::move(runs[i]));
      TempFile next;
      if (!next.Create(dir)) {
        *error = CannotCreateTemp(output, dir);
        return false;
      }
      if (!Merge(group, nullptr, buffer_bytes / group.size(), output,
                 {next.fd(), next.path(), false}, error)) {
        return false;
      }
      if (!next.ReopenForReading()) {
        *error = CannotWrite(output, next.path(), errno);
        return false;
      }
      merged.push_back(std::move(next));
    }
    runs = std::move(merged);
  }
  return Merge(runs, nullptr, buffer_bytes / runs.size(), output, sink, error);
}

// Where reading a regular file stands and where the file ends; false for
// anything else. Standard input may stand part way into its file.
bool RegularFileSpan(int fd, uint64_t* start, uint64_t* end) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const off_t position = lseek(fd, 0, SEEK_CUR);
  if (position < 0 || position > st.st_size) return false;
  *start = static_cast<uint64_t>(position);
  *end = static_cast<uint64_t>(st.st_size);
  return true;
}

// Where the next run should stop reading. When the rest of the input would
// just overflow one buffer, this run takes only what the last run cannot
// hold, so that the last run is nearly a full buffer, stays in memory and
// spares writing and reading back the most.
size_t RunByteLimit(int64_t input_size, const RunBuffer& buffer,
                    size_t buffer_bytes) {
  if (input_size < 0 || buffer.lines_taken() == 0) return SIZE_MAX;
  const uint64_t taken = buffer.bytes_taken();
  if (static_cast<uint64_t>(input_size) <= taken) return SIZE_MAX;
  const uint64_t rest = static_cast<uint64_t>(input_size) - taken;
  // The line bytes a full buffer holds beside their index entries, judged
  // by the lines so far, with a margin for longer ones.
  const double line = static_cast<double>(taken) / buffer.lines_taken();
  const auto holds = static_cast<uint64_t>(static_cast<double>(buffer_bytes) *
                                           line / (line + sizeof(LineRef)));
  const uint64_t last_run = holds / 20 * 19;
  if (rest <= holds || rest > holds + last_run) return SIZE_MAX;
  return static_cast<size_t>(rest - last_run);
}

// Stretches of an input beyond these are left to the sort; each needs a
// reader of its own in the merge, as runs do.
size_t MaxStretches(size_t buffer_bytes) {
  return std::clamp(buffer_bytes / kMinMergeShare, size_t{2}, kMaxFanIn);
}

// Longer lines are left to the sort, which also tells when one does not
// fit the buffer. Keeps every reader of a stretch within its buffer.
size_t MaxStretchLine(size_t buffer_bytes) {
  return std::min(buffer_bytes / 2, kMinStretchReader);
}

// Merges the sorted stretches of a regular file input straight into the
// sink when it has few enough: no sort and no run files. *merged tells
// whether it did; false only on a failure of the merge.
bool MergeSortedStretches(int fd, const std::string& input, size_t buffer_bytes,
                          const std::string& output, const Sink& sink,
                          bool* merged, std::string* error) {
  *merged = false;
  uint64_t start = 0;
  uint64_t end = 0;
  if (!RegularFileSpan(fd, &start, &end)) return true;
  Stretches stretches;
  stretches.fd = fd;
  stretches.name = input;
  const unsigned threads = SortThreads();
  switch (FindStretches(fd, start, end, MaxStretches(buffer_bytes),
                        MaxStretchLine(buffer_bytes), threads, &stretches)) {
    case StretchScan::kUnsuitable:
      return true;
    case StretchScan::kReadError:
      *error = Failure(input + ": read failed", errno);
      return false;
    case StretchScan::kFound:
      break;
  }
  *merged = true;
  // The file system lets one write into a file at a time, which large
  // writes from a few threads keep busy.
  const unsigned merge_threads = std::min(threads, kStretchMergeThreads);
  const auto parts = static_cast<unsigned>(std::clamp<uint64_t>(
      (stretches.bounds.back() - stretches.bounds.front()) /
          kMinStretchPartBytes,
      1, merge_threads * kPartsPerThread));
  if (sink.in_place || parts < 2) {
    const size_t reader_bytes = std::clamp(
        buffer_bytes / stretches.count(), kMinStretchReader, kMaxStretchReader);
    return MergeInto(output, sink, error, [&](BufferedWriter* writer) {
      return MergeStretches(stretches, reader_bytes, writer, error);
    });
  }
  // Each thread has a reader per stretch and a writer, which share the
  // buffer's size.
  const size_t writer_bytes = std::clamp(buffer_bytes / (2 * merge_threads),
                                         kWriterInParts, kStretchWriter);
  const size_t reader_bytes =
      std::clamp(buffer_bytes / (2 * stretches.count() * merge_threads),
                 kMinStretchReader, kReaderInParts);
  int write_error = 0;
  if (!MergeStretchesInParts(stretches, parts, merge_threads, reader_bytes,
                             writer_bytes, sink.fd, &write_error, error)) {
    if (write_error != 0) {
      *error = CannotWrite(output, sink.written, write_error);
    }
    return false;
  }
  return true;
}

// Sorts the input in runs that fit the buffer and merges them into the
// sink.
bool SortRuns(int fd, const std::string& input, size_t buffer_bytes,
              const std::string& output, const std::string& dir,
              const Sink& sink, std::string* error) {
  std::vector<TempFile> runs;
  {
    RunBuffer buffer(buffer_bytes);
    if (!buffer.ok()) {
      *error = "cannot get " + SizeText(buffer_bytes) + " for the sort buffer";
      return false;
    }
    uint64_t start = 0;
    uint64_t end = 0;
    const int64_t input_size = RegularFileSpan(fd, &start, &end)
                                   ? static_cast<int64_t>(end - start)
                                   : -1;
    const unsigned threads = SortThreads();
    // A file that fills the buffer will touch all of it; a smaller one
    // touches its own size and some more for its index, unless it is
    // mapped whole (which takes it from its first byte).
    if (input_size > 0) {
      const auto size = static_cast<uint64_t>(input_size);
      if (size >= buffer_bytes || start != 0 ||
          !buffer.MapWholeInput(fd, static_cast<size_t>(size), threads)) {
        buffer.Prefault(size >= buffer_bytes ? buffer_bytes : size, threads);
      }
    }
    for (;;) {
      const FillResult result =
          buffer.Fill(fd, RunByteLimit(input_size, buffer, buffer_bytes));
      if (result == FillResult::kReadError) {
        *error = Failure(input + ": read failed", errno);
        return false;
      }
      if (result == FillResult::kLineTooLong) {
        *error = input + ": a line is longer than the sort buffer of " +
                 SizeText(buffer_bytes) + " (set QSORT_BUFFER_MB higher)";
        return false;
      }
      buffer.Sort(threads);
      if (result == FillResult::kEnd && runs.empty()) {
        // Everything fitted: no runs, straight to the output.
        return WriteAll(buffer, threads, output, sink, error);
      }
      if (result == FillResult::kEnd && runs.size() <= kMaxRunsBesideMemory) {
        // Saves writing and reading back the last run.
        return MergeWithLast(runs, buffer.sorted(), threads, output, sink,
                             error);
      }
      if (!WriteRun(buffer, output, dir, threads, &runs, error)) return false;
      if (result == FillResult::kEnd) break;
    }
  }  // the sort buffer is given back before the merge takes its share
  return MergeAll(std::move(runs), buffer_bytes, output, dir, sink, error);
}

bool SortInto(const std::string& input, const std::string& output,
              size_t buffer_bytes, std::string* error) {
  OpenFile in(input, O_RDONLY, STDIN_FILENO);
  if (in.fd() < 0) {
    *error = Failure(input + ": cannot open", errno);
    return false;
  }
  OutputTarget place;
  if (!FindOutputTarget(output, &place, error)) return false;
  const std::string& dir = place.work_dir;
  TempFile target;
  std::unique_ptr<OpenFile> in_place;
  Sink sink;
  if (place.in_place) {
    in_place = std::make_unique<OpenFile>(place.path, O_WRONLY, STDOUT_FILENO);
    if (in_place->fd() < 0) {
      *error = Failure(output + ": cannot open for writing", errno);
      return false;
    }
    sink = {in_place->fd(), "", true};
  } else {
    if (!target.Create(dir)) {
      *error = CannotCreateTemp(output, dir);
      return false;
    }
    TakeAttributes(target.fd(), place);
    // The output holds every byte of the input that is still to come.
    uint64_t start = 0;
    uint64_t end = 0;
    if (RegularFileSpan(in.fd(), &start, &end)) target.ReserveRoom(end - start);
    sink = {target.fd(), target.path(), false};
  }
  bool merged = false;
  if (!MergeSortedStretches(in.fd(), input, buffer_bytes, output, sink, &merged,
                            error)) {
    return false;
  }
  if (!merged &&
      !SortRuns(in.fd(), input, buffer_bytes, output, dir, sink, error)) {
    return false;
  }
  if (in_place) {
    if (!in_place->Close()) {
      *error = CannotWrite(output, "", errno);
      return false;
    }
    return true;
  }
  if (!target.Close()) {
    *error = CannotWrite(output, target.path(), errno);
    return false;
  }
  if (!target.RenameTo(place.path)) {
    *error =
        Failure(output + ": cannot rename " + target.path() + " to it", errno);
    return false;
  }
  return true;
}

}  // namespace

bool SortFile(const std::string& input, const std::string& output,
              size_t buffer_bytes, std::string* error) {
  if (SortInto(input, output, buffer_bytes, error)) return true;
  RemoveStaleOutput(input, output);
  return false;
}

void RemoveStaleOutput(const std::string& input, const std::string& output) {
  std::string file;
  if (output == kStandardStream || !FollowLinks(output, &file)) return;
  struct stat out_stat;
  if (lstat(file.c_str(), &out_stat) != 0 || !S_ISREG(out_stat.st_mode)) {
    return;
  }
  struct stat in_stat;
  if (input != kStandardStream && stat(input.c_str(), &in_stat) == 0 &&
      in_stat.st_dev == out_stat.st_dev && in_stat.st_ino == out_stat.st_ino) {
    return;
  }
  unlink(file.c_str());
}

}  // namespace qs
