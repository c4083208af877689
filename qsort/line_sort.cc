#include "qsort/line_sort.h"

#include <algorithm>
#include <cstring>

namespace qs {

namespace {

// Equal chunks need no order here: they are sorted further, by the chunks
// after them or, once the keys end, by offset.
constexpr auto kChunkBefore = [](const LineRef& a, const LineRef& b) {
  return a.chunk < b.chunk;
};

constexpr auto kOffsetBefore = [](const LineRef& a, const LineRef& b) {
  return a.offset < b.offset;
};

// Below this many lines a comparison sort beats a byte distribution.
constexpr size_t kRadixMin = 256;

void SortFromDepth(const unsigned char* data, LineRef* refs, size_t count,
                   size_t depth);

// refs share their key up to depth and all carry the same chunk there: so
// their keys either end together, and are equal, or go on, and are sorted
// by the chunk after.
void SortEqualChunks(const unsigned char* data, LineRef* refs, size_t count,
                     size_t depth) {
  if (count < 2) return;
  if ((refs[0].chunk & 0xFF) != kChunkBytes ||
      depth + kChunkBytes >= kKeyColumns) {
    // The keys end here and are equal: input order decides.
    if (!std::is_sorted(refs, refs + count, kOffsetBefore)) {
      std::sort(refs, refs + count, kOffsetBefore);
    }
    return;
  }
  const size_t next_depth = depth + kChunkBytes;
  // The lines lie all over the buffer: ask for them a few steps ahead.
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) {
      __builtin_prefetch(data + refs[i + kAhead].offset + next_depth);
    }
    const unsigned char* line = data + refs[i].offset;
    refs[i].chunk = KeyChunk(line, KeyLength(line, refs[i].length), next_depth);
  }
  SortFromDepth(data, refs, count, next_depth);
}

// Few refs: sort by chunk, then go deeper in runs of equal chunks.
void ComparisonSort(const unsigned char* data, LineRef* refs, size_t count,
                    size_t depth) {
  // Runs of equal keys arrive already in order; a pass finds that cheaply.
  if (!std::is_sorted(refs, refs + count, kChunkBefore)) {
    std::sort(refs, refs + count, kChunkBefore);
  }
  size_t begin = 0;
  while (begin < count) {
    size_t end = begin + 1;
    while (end < count && refs[end].chunk == refs[begin].chunk) ++end;
    SortEqualChunks(data, refs + begin, end - begin, depth);
    begin = end;
  }
}

// Many refs sharing their chunk above byte `shift`: distributes them by
// that byte in place (which loses input order; equal keys get it back from
// their offsets at the end), then sorts each bucket by the bytes below.
void RadixSort(const unsigned char* data, LineRef* refs, size_t count,
               size_t depth, int shift) {
  if (count < kRadixMin) {
    ComparisonSort(data, refs, count, depth);
    return;
  }
  // Skip the bytes all refs share, such as the spaces after short titles.
  uint64_t differ = 0;
  for (size_t i = 1; i < count; ++i) differ |= refs[i].chunk ^ refs[0].chunk;
  differ &= ~uint64_t{0} >> (56 - shift);  // bytes from shift down only
  if (differ == 0) {
    SortEqualChunks(data, refs, count, depth);
    return;
  }
  shift = (63 - std::countl_zero(differ)) / 8 * 8;
  size_t counts[256] = {};
  for (size_t i = 0; i < count; ++i) ++counts[(refs[i].chunk >> shift) & 0xFF];
  size_t next[256];
  size_t end[256];
  size_t position = 0;
  for (int b = 0; b < 256; ++b) {
    next[b] = position;
    position += counts[b];
    end[b] = position;
  }
  // Each ref goes straight to the next free place of its bucket, taking
  // out the ref found there, until the bucket being filled gets one.
  for (int b = 0; b < 256; ++b) {
    while (next[b] < end[b]) {
      LineRef moving = refs[next[b]];
      int target = static_cast<int>((moving.chunk >> shift) & 0xFF);
      while (target != b) {
        std::swap(moving, refs[next[target]++]);
        target = static_cast<int>((moving.chunk >> shift) & 0xFF);
      }
      refs[next[b]++] = moving;
    }
  }
  size_t begin = 0;
  for (int b = 0; b < 256; ++b) {
    if (counts[b] > 1) {
      if (shift > 0) {
        RadixSort(data, refs + begin, counts[b], depth, shift - 8);
      } else {
        SortEqualChunks(data, refs + begin, counts[b], depth);
      }
    }
    begin += counts[b];
  }
}

// refs share key bytes [0, depth) and carry their chunks at depth. Each
// level goes 7 bytes deeper, so recursion ends within 9 levels.
void SortFromDepth(const unsigned char* data, LineRef* refs, size_t count,
                   size_t depth) {
  RadixSort(data, refs, count, depth, 56);
}

}  // namespace

int CompareKeys(const unsigned char* a, size_t a_length, const unsigned char* b,
                size_t b_length) {
  const int c = std::memcmp(a, b, std::min(a_length, b_length));
  if (c != 0) return c;
  return a_length < b_length ? -1 : (a_length > b_length ? 1 : 0);
}

void SetFirstChunk(const unsigned char* data, LineRef* ref) {
  const unsigned char* line = data + ref->offset;
  ref->chunk = KeyChunk(line, KeyLength(line, ref->length), 0);
}

void SortLines(const unsigned char* data, LineRef* refs, size_t count) {
  if (count > 1) SortFromDepth(data, refs, count, 0);
}

}  // namespace qs
