#include "qsort/sorted_stretches.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

#include "qsort/line_sort.h"
#include "qsort/parallel_parts.h"

namespace qs {

namespace {

// An unsorted input shows itself within its first few lines: the start is
// looked at alone and with a small first read, so giving up costs little.
constexpr size_t kHeadBytes = size_t{64} << 10;
constexpr size_t kFirstRead = size_t{16} << 10;
constexpr size_t kScanBuffer = size_t{128} << 10;
// Below this a piece of the input is not worth a thread.
constexpr size_t kMinPieceBytes = size_t{1} << 20;
// KeyChunk may look at one byte past a key, also of a last line without a
// line end.
constexpr size_t kSlack = 8;

// The key of a line, kept after its bytes are gone.
struct Key {
  unsigned char bytes[kKeyColumns];
  size_t length = 0;
  uint64_t chunk = 0;

  void Set(const unsigned char* line, size_t key_length, uint64_t key_chunk) {
    std::memcpy(bytes, line, key_length);
    length = key_length;
    chunk = key_chunk;
  }
};

bool Below(const unsigned char* key, size_t key_length, uint64_t chunk,
           const Key& other) {
  if (chunk != other.chunk) return chunk < other.chunk;
  return CompareKeys(key, key_length, other.bytes, other.length) < 0;
}

// The lines that start in bytes [begin, end) of the input, and where the
// keys descend among them.
struct Piece {
  uint64_t begin = 0;
  uint64_t end = 0;
  bool has_lines = false;
  uint64_t first_line = 0;
  Key first;
  Key last;
  std::vector<uint64_t> descents;  // starts of the lines below the one before
  bool line_end_missing = false;   // its last line is the input's, unended
  StretchScan result = StretchScan::kFound;
  int error = 0;
};

// What all pieces share: the input and how far the search may go.
struct Scan {
  int fd;
  uint64_t begin;  // of the input
  uint64_t end;
  size_t max_stretches;
  size_t max_line;
  std::atomic<size_t> descents{0};  // found in all pieces so far

  bool TooMany() const {
    return descents.load(std::memory_order_relaxed) >= max_stretches;
  }
};

// Walks the lines of one piece and notes its descents. A piece after the
// first starts with the line that follows the first line end at or after
// its begin - 1; its last line may reach into the next piece.
void ScanPiece(Scan& scan, size_t first_read, Piece* piece) {
  std::unique_ptr<unsigned char[]> buffer(
      new unsigned char[kScanBuffer + kSlack]);
  unsigned char* const bytes = buffer.get();
  uint64_t position = piece->begin;  // of bytes[0] in the file
  bool skip_to_line = false;
  if (piece->begin > scan.begin) {
    position = piece->begin - 1;
    skip_to_line = true;
  }
  size_t at = 0;  // start of the next line
  size_t filled = 0;
  size_t want = first_read;
  bool ended = false;
  for (;;) {
    const void* lf = std::memchr(bytes + at, '\n', filled - at);
    size_t length = 0;
    if (lf != nullptr) {
      length = static_cast<const unsigned char*>(lf) + 1 - (bytes + at);
    } else if (ended) {
      if (at == filled || skip_to_line) return;
      length = filled - at;  // the input's last line, without a line end
      std::memset(bytes + filled, 0, kSlack);
    } else {
      if (filled - at > scan.max_line || scan.TooMany()) {
        piece->result = StretchScan::kUnsuitable;
        return;
      }
      std::memmove(bytes, bytes + at, filled - at);
      position += at;
      filled -= at;
      at = 0;
      want = static_cast<size_t>(std::min<uint64_t>(
          std::min(want, kScanBuffer - filled), scan.end - position - filled));
      ssize_t n = 0;
      if (want > 0) {
        do {
          n = pread(scan.fd, bytes + filled, want,
                    static_cast<off_t>(position + filled));
        } while (n < 0 && errno == EINTR);
      }
      if (n < 0) {
        piece->result = StretchScan::kReadError;
        piece->error = errno;
        return;
      }
      if (n == 0) ended = true;
      filled += static_cast<size_t>(n);
      want = kScanBuffer;
      continue;
    }
    const uint64_t line_start = position + at;
    const unsigned char* line = bytes + at;
    at += length;
    if (skip_to_line) {
      skip_to_line = false;
      continue;
    }
    if (line_start >= piece->end) return;
    if (length > scan.max_line) {
      piece->result = StretchScan::kUnsuitable;
      return;
    }
    piece->line_end_missing = lf == nullptr;
    const size_t key_length = KeyLength(line, length);
    const uint64_t chunk = KeyChunk(line, key_length, 0);
    if (!piece->has_lines) {
      piece->has_lines = true;
      piece->first_line = line_start;
      piece->first.Set(line, key_length, chunk);
    } else if (Below(line, key_length, chunk, piece->last)) {
      if (scan.descents.fetch_add(1, std::memory_order_relaxed) + 1 >=
          scan.max_stretches) {
        piece->result = StretchScan::kUnsuitable;
        return;
      }
      piece->descents.push_back(line_start);
    }
    piece->last.Set(line, key_length, chunk);
  }
}

}  // namespace

StretchScan FindStretches(int fd, uint64_t begin, uint64_t end,
                          size_t max_stretches, size_t max_line,
                          unsigned threads, Stretches* stretches) {
  Scan scan{fd, begin, end, std::max<size_t>(max_stretches, 1), max_line};
  // The head alone first: most unsorted inputs end the search there.
  const uint64_t head_end = std::min(end, begin + kHeadBytes);
  const uint64_t rest = end - head_end;
  const auto pieces = static_cast<unsigned>(std::clamp<uint64_t>(
      rest / kMinPieceBytes, rest > 0 ? 1 : 0, threads * kPartsPerThread));
  std::vector<Piece> piece(1 + pieces);
  piece[0].begin = begin;
  piece[0].end = head_end;
  for (unsigned p = 0; p < pieces; ++p) {
    piece[1 + p].begin = head_end + rest * p / pieces;
    piece[1 + p].end = head_end + rest * (p + 1) / pieces;
  }
  ScanPiece(scan, kFirstRead, &piece[0]);
  if (piece[0].result == StretchScan::kFound && pieces > 0) {
    ForEachPart(pieces, threads, [&](unsigned p) {
      ScanPiece(scan, kScanBuffer, &piece[1 + p]);
    });
  }
  for (const Piece& p : piece) {
    if (p.result == StretchScan::kReadError) {
      errno = p.error;
      return p.result;
    }
  }
  for (const Piece& p : piece) {
    if (p.result != StretchScan::kFound) return p.result;
  }
  // The pieces' own descents, and one where a piece starts below the end
  // of the one before.
  std::vector<uint64_t>& bounds = stretches->bounds;
  bounds.assign(1, begin);
  stretches->line_end_missing = false;
  const Key* last = nullptr;
  for (const Piece& p : piece) {
    if (!p.has_lines) continue;
    if (last != nullptr &&
        Below(p.first.bytes, p.first.length, p.first.chunk, *last)) {
      bounds.push_back(p.first_line);
    }
    bounds.insert(bounds.end(), p.descents.begin(), p.descents.end());
    if (bounds.size() > scan.max_stretches) return StretchScan::kUnsuitable;
    last = &p.last;
    stretches->line_end_missing = p.line_end_missing;
  }
  bounds.push_back(end);
  return StretchScan::kFound;
}

}  // namespace qs
