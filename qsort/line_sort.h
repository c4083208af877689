// Sorting the lines held in one memory buffer by their key, the first 60
// bytes of the line content, compared as unsigned bytes. Equal keys keep
// their input order.
#ifndef QSORT_LINE_SORT_H_
#define QSORT_LINE_SORT_H_

#include <cstddef>
#include <cstdint>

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
size_t KeyLength(const unsigned char* line, size_t length);

// The chunk of a key at `depth`. Needs one readable byte after the key when
// 7 key bytes remain, which the line end provides.
uint64_t KeyChunk(const unsigned char* key, size_t key_length, size_t depth);

// Orders key a against key b: negative, zero or positive.
int CompareKeys(const unsigned char* a, size_t a_length, const unsigned char* b,
                size_t b_length);

// Fills ref.chunk for depth 0 from the line the ref points at.
void SetFirstChunk(const unsigned char* data, LineRef* ref);

// Sorts refs[0, count) by key, then by offset. Each chunk must be the
// depth-0 chunk of its line (SetFirstChunk); chunks are overwritten.
void SortLines(const unsigned char* data, LineRef* refs, size_t count);

}  // namespace qs

#endif  // QSORT_LINE_SORT_H_
