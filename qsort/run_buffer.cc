#include "qsort/run_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "qsort/parallel_parts.h"

namespace qs {

namespace {

// Reads large enough that system calls cost little; below kSmallestRead
// the rest of the free room is read at once.
constexpr size_t kReadChunk = size_t{1} << 20;
constexpr size_t kSmallestRead = size_t{4} << 10;

}  // namespace

RunBuffer::RunBuffer(size_t bytes)
    : block_(nullptr),
      data_(nullptr),
      bytes_(bytes),
      limit_(bytes / alignof(LineRef) * alignof(LineRef)) {
  void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return;
  // No large pages: getting them when the page cache fills the memory
  // makes the kernel compact memory at the first touch, which cost more
  // than all the sorting.
  madvise(block, bytes, MADV_NOHUGEPAGE);
  block_ = static_cast<unsigned char*>(block);
  data_ = block_;
}

RunBuffer::~RunBuffer() {
  if (mapped_bytes_ > 0) {
    munmap(const_cast<unsigned char*>(data_), mapped_bytes_);
  }
  if (block_ != nullptr) munmap(block_, bytes_);
}

void RunBuffer::Prefault(size_t bytes, unsigned threads) {
  bytes = std::min(bytes, bytes_);
  constexpr size_t kPage = 4096;
  const size_t pages = (bytes + kPage - 1) / kPage;
  if (threads < 2 || pages < threads) return;
  const unsigned parts = threads * kPartsPerThread;
  ForEachPart(parts, threads, [&](unsigned p) {
    for (size_t page = pages * p / parts; page < pages * (p + 1) / parts;
         ++page) {
      // Any write makes the page; the block is zero anyway.
      reinterpret_cast<volatile unsigned char*>(block_)[page * kPage] = 0;
    }
  });
}

LineRef* RunBuffer::Refs() const {
  return std::launder(reinterpret_cast<LineRef*>(block_ + RefsStart()));
}

bool RunBuffer::AddLine(size_t offset, size_t length) {
  if (RefsStart() < end_ + sizeof(LineRef)) return false;
  LineRef* ref = new (block_ + RefsStart() - sizeof(LineRef))
      LineRef{0, static_cast<uint32_t>(offset), static_cast<uint32_t>(length)};
  SetFirstChunk(data_, ref);
  ++ref_count_;
  return true;
}

bool RunBuffer::MapWholeInput(int fd, size_t size, unsigned threads) {
  if (block_ == nullptr || size == 0 || size >= limit_ || lines_taken_ > 0 ||
      end_ > 0) {
    return false;
  }
  void* mapped =
      mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (mapped == MAP_FAILED) return false;
  const auto* bytes = static_cast<const unsigned char*>(mapped);
  // A last line without its line end needs CR LF added: read, not mapped,
  // and so does a file whose index entries do not fit beside it.
  if (bytes[size - 1] != '\n' || !IndexMappedLines(bytes, size, threads)) {
    munmap(mapped, size);
    return false;
  }
  data_ = bytes;
  end_ = size;
  mapped_bytes_ = size;
  taken_ = size;
  input_ended_ = true;
  bytes_taken_ = size;
  lines_taken_ = ref_count_;
  return true;
}

namespace {

// Below this a piece of a mapped input is not worth a thread.
constexpr size_t kMinIndexPiece = size_t{1} << 20;

// Calls take(offset, length) for each line that starts in [begin, end) of
// bytes, which end in a line end; begin is 0 or just after a line end.
template <typename Take>
void ForEachLineFrom(const unsigned char* bytes, size_t begin, size_t end,
                     size_t size, Take take) {
  size_t offset = begin;
  while (offset < end) {
    const void* lf = std::memchr(bytes + offset, '\n', size - offset);
    const size_t length =
        static_cast<const unsigned char*>(lf) + 1 - (bytes + offset);
    take(offset, length);
    offset += length;
  }
}

}  // namespace

bool RunBuffer::IndexMappedLines(const unsigned char* bytes, size_t size,
                                 unsigned threads) {
  // Each piece takes the lines that start in it: counted first, so that
  // each knows where its entries go, then entered, all pieces at once.
  const auto pieces = static_cast<unsigned>(
      std::clamp<size_t>(size / kMinIndexPiece, 1, threads));
  std::vector<size_t> start(pieces + 1, size);
  start[0] = 0;
  for (unsigned p = 1; p < pieces; ++p) {
    const size_t at = size * p / pieces;
    const void* lf = std::memchr(bytes + at - 1, '\n', size - (at - 1));
    start[p] = std::max(
        start[p - 1],
        static_cast<size_t>(static_cast<const unsigned char*>(lf) + 1 - bytes));
  }
  std::vector<size_t> first_line(pieces + 1, 0);
  ForEachPart(pieces, threads, [&](unsigned p) {
    size_t lines = 0;
    ForEachLineFrom(bytes, start[p], start[p + 1], size,
                    [&](size_t, size_t) { ++lines; });
    first_line[p + 1] = lines;
  });
  for (unsigned p = 0; p < pieces; ++p) first_line[p + 1] += first_line[p];
  // As AddLine would have it: every entry beside the whole file.
  const size_t lines = first_line[pieces];
  if (lines > (limit_ - size) / sizeof(LineRef)) return false;
  ForEachPart(pieces, threads, [&](unsigned p) {
    size_t line = first_line[p];
    ForEachLineFrom(
        bytes, start[p], start[p + 1], size, [&](size_t offset, size_t length) {
          LineRef* ref = new (block_ + limit_ - ++line * sizeof(LineRef))
              LineRef{0, static_cast<uint32_t>(offset),
                      static_cast<uint32_t>(length)};
          SetFirstChunk(bytes, ref);
        });
  });
  ref_count_ = lines;
  return true;
}

FillResult RunBuffer::Fill(int fd, size_t byte_limit) {
  if (mapped_bytes_ > 0) return FillResult::kEnd;
  const FillResult result = FillRun(fd, byte_limit);
  bytes_taken_ += taken_;
  lines_taken_ += ref_count_;
  return result;
}

FillResult RunBuffer::FillRun(int fd, size_t byte_limit) {
  std::memmove(block_, block_ + taken_, end_ - taken_);
  end_ -= taken_;
  taken_ = 0;
  ref_count_ = 0;
  for (;;) {
    while (taken_ < end_) {
      if (taken_ >= byte_limit && ref_count_ > 0) return FillResult::kFull;
      const void* lf = std::memchr(block_ + taken_, '\n', end_ - taken_);
      if (lf == nullptr) break;
      const size_t length =
          static_cast<const unsigned char*>(lf) + 1 - (block_ + taken_);
      if (!AddLine(taken_, length)) return FillResult::kFull;
      taken_ += length;
    }
    if (input_ended_) {
      if (taken_ == end_) return FillResult::kEnd;
      // A last line without a line end: give it CR LF, so it cannot merge
      // with the line written after it.
      if (RefsStart() < end_ + 2 + sizeof(LineRef)) {
        return ref_count_ > 0 ? FillResult::kFull : FillResult::kLineTooLong;
      }
      block_[end_++] = '\r';
      block_[end_++] = '\n';
      AddLine(taken_, end_ - taken_);
      taken_ = end_;
      return FillResult::kEnd;
    }
    if (end_ >= byte_limit && ref_count_ > 0) return FillResult::kFull;
    // Keep room for the index entry of the line being read.
    const size_t room = RefsStart() - end_;
    if (room <= sizeof(LineRef)) {
      return ref_count_ > 0 ? FillResult::kFull : FillResult::kLineTooLong;
    }
    // Read at most half the free room, so that the lines read leave room
    // for their index entries; only the last small piece is read whole.
    size_t want = room - sizeof(LineRef);
    if (want > kSmallestRead) want = std::max(want / 2, kSmallestRead);
    want = std::min(want, kReadChunk);
    if (end_ < byte_limit) want = std::min(want, byte_limit - end_);
    const ssize_t n = ReadSome(fd, block_ + end_, want);
    if (n < 0) return FillResult::kReadError;
    if (n == 0) input_ended_ = true;
    end_ += static_cast<size_t>(n);
  }
}

void RunBuffer::Sort(unsigned threads) {
  // The room between the lines and their refs, all of the block when the
  // input is mapped, lets the threads share the sort's first pass.
  const size_t lines_end = mapped_bytes_ > 0 ? 0 : end_;
  const size_t free_start =
      (lines_end + alignof(LineRef) - 1) / alignof(LineRef) * alignof(LineRef);
  const size_t free_bytes =
      RefsStart() > free_start ? RefsStart() - free_start : 0;
  SortLines(data_, Refs(), ref_count_, threads,
            std::launder(reinterpret_cast<LineRef*>(block_ + free_start)),
            free_bytes / sizeof(LineRef));
}

namespace {

// Writes the lines of refs[begin, end) in their order.
bool WriteLines(const unsigned char* data, const LineRef* refs, size_t begin,
                size_t end, BufferedWriter* out) {
  // Copying into a buffer beats writev(2) of the scattered lines: the
  // kernel handles each piece separately.
  // The lines lie all over the buffer: ask for them a few steps ahead.
  constexpr size_t kAhead = 8;
  for (size_t i = begin; i < end; ++i) {
    if (i + kAhead < end) {
      const unsigned char* ahead = data + refs[i + kAhead].offset;
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + refs[i + kAhead].length - 1);
    }
    if (!out->Write(data + refs[i].offset, refs[i].length)) return false;
  }
  return true;
}

// Below this many lines a part is not worth a thread.
constexpr size_t kMinPartLines = size_t{32} << 10;

}  // namespace

bool RunBuffer::WriteTo(BufferedWriter* out) const {
  return WriteLines(data_, Refs(), 0, ref_count_, out);
}

int RunBuffer::WriteInParts(int fd, size_t writer_bytes, unsigned parts) const {
  const LineRef* refs = Refs();
  const unsigned threads = parts;
  parts = static_cast<unsigned>(std::clamp<size_t>(
      ref_count_ / kMinPartLines, 1, threads * kPartsPerThread));
  // Where each part starts in the file.
  std::vector<size_t> first(parts + 1);
  std::vector<off_t> start(parts + 1, 0);
  for (unsigned p = 0; p <= parts; ++p) first[p] = ref_count_ * p / parts;
  off_t offset = 0;
  for (unsigned p = 0; p < parts; ++p) {
    start[p] = offset;
    for (size_t i = first[p]; i < first[p + 1]; ++i) offset += refs[i].length;
  }
  std::vector<int> errors(parts, 0);
  auto write_part = [&](unsigned p) {
    BufferedWriter out(fd, writer_bytes, start[p]);
    if (!WriteLines(data_, refs, first[p], first[p + 1], &out) ||
        !out.Flush()) {
      errors[p] = out.error();
    }
  };
  ForEachPart(parts, threads, write_part);
  for (int err : errors) {
    if (err != 0) return err;
  }
  return 0;
}

}  // namespace qs
