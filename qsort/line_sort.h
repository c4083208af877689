// Sorting the lines held in one memory buffer by their key, the first 60
// bytes of the line content, compared as unsigned bytes. Equal keys keep
// their input order.
#ifndef QSORT_LINE_SORT_H_
#define QSORT_LINE_SORT_H_

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qs {

inline constexpr size_t kKeyColumns = 60;

// One line of the buffer. The chunk holds 7 key bytes from the depth being
// sorted, big-endian, with the count of key bytes present there (0 to 7) in
// the low byte, so one integer compare orders both the bytes and a key that
// ends before the other's. 16 bytes keep the array dense.
struct LineRef {
  uint64_t chunk;
  uint32_t offset;  // start of the line in the buffer; input order
  uint32_t length;  // bytes of the line, its line end included
};

inline constexpr size_t kChunkBytes = 7;

// Key bytes of a line of `length` bytes: its content, without the final LF
// or CR LF, up to kKeyColumns.
inline size_t KeyLength(const unsigned char* line, size_t length);

// The chunk of a key at `depth`. Needs one readable byte after the key when
// 7 key bytes remain, which the line end provides.
inline uint64_t KeyChunk(const unsigned char* key, size_t key_length,
                         size_t depth);

// Orders key a against key b: negative, zero or positive.
int CompareKeys(const unsigned char* a, size_t a_length, const unsigned char* b,
                size_t b_length);

// Fills ref.chunk for depth 0 from the line the ref points at.
void SetFirstChunk(const unsigned char* data, LineRef* ref);

// Sorts refs[0, count) by key, then by offset. Each chunk must be the
// depth-0 chunk of its line (SetFirstChunk); chunks are overwritten. Large
// counts are shared among up to `threads` threads (the caller's included);
// scratch room for scratch_count refs, when it holds count, lets them share
// the first pass as well.
void SortLines(const unsigned char* data, LineRef* refs, size_t count,
               unsigned threads = 1, LineRef* scratch = nullptr,
               size_t scratch_count = 0);

// Threads worth using on this machine for SortLines.
unsigned SortThreads();

// Inline, as they are used for every line in every pass.

inline uint64_t LoadBigEndian64(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::little) {
    v = __builtin_bswap64(v);
  }
  return v;
}

inline size_t KeyLength(const unsigned char* line, size_t length) {
  // Long lines, the usual case, need no look at their end.
  if (length >= kKeyColumns + 2) return kKeyColumns;
  if (length > 0 && line[length - 1] == '\n') {
    --length;
    if (length > 0 && line[length - 1] == '\r') --length;
  }
  return std::min(length, kKeyColumns);
}

inline uint64_t KeyChunk(const unsigned char* key, size_t key_length,
                         size_t depth) {
  const size_t present =
      key_length > depth ? std::min(key_length - depth, kChunkBytes) : 0;
  if (present == kChunkBytes) {
    return (LoadBigEndian64(key + depth) & ~uint64_t{0xFF}) | kChunkBytes;
  }
  uint64_t v = 0;
  for (size_t i = 0; i < kChunkBytes; ++i) {
    v = (v << 8) | (i < present ? key[depth + i] : 0);
  }
  return (v << 8) | present;
}

}  // namespace qs

#endif  // QSORT_LINE_SORT_H_
