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

bool RunBuffer::MapWholeInput(int fd, size_t size) {
  if (block_ == nullptr || size == 0 || size >= limit_ || lines_taken_ > 0 ||
      end_ > 0) {
    return false;
  }
  void* mapped =
      mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (mapped == MAP_FAILED) return false;
  const auto* bytes = static_cast<const unsigned char*>(mapped);
  // A last line without its line end needs CR LF added: read, not mapped.
  if (bytes[size - 1] != '\n') {
    munmap(mapped, size);
    return false;
  }
  data_ = bytes;
  end_ = size;
  size_t offset = 0;
  while (offset < size) {
    const void* lf = std::memchr(bytes + offset, '\n', size - offset);
    const size_t length =
        static_cast<const unsigned char*>(lf) + 1 - (bytes + offset);
    if (!AddLine(offset, length)) {
      // The index entries do not fit beside the file.
      munmap(mapped, size);
      data_ = block_;
      end_ = 0;
      ref_count_ = 0;
      return false;
    }
    offset += length;
  }
  mapped_bytes_ = size;
  taken_ = size;
  input_ended_ = true;
  bytes_taken_ = size;
  lines_taken_ = ref_count_;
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
  SortLines(data_, Refs(), ref_count_, threads);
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
