#include "qsort/line_sort.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "qsort/parallel_parts.h"

namespace qs {

namespace {

// Buckets of at least this many refs are handed to the next free thread;
// smaller ones are sorted at once by the thread that made them. Titles
// spread over a few dozen first letters, so at 100,000 lines a bucket
// holds a few thousand: small tasks are what lets the threads share them.
constexpr size_t kTaskMin = size_t{2} << 10;
// Fewer refs than this are not worth starting threads for.
constexpr size_t kThreadedMin = size_t{64} << 10;
constexpr unsigned kMaxThreads = 8;

// A range of refs still to sort, in the state SortEqualChunks (whole) or
// RadixSort (from byte `shift` of the chunk) expects it.
struct SortTask {
  LineRef* refs;
  size_t count;
  size_t depth;
  int shift;  // -1: refs share their chunk (SortEqualChunks)
};

// The ranges waiting for a thread. Buckets of a range are disjoint, so the
// threads never touch the same refs; the sort is done when no range waits
// and no thread is busy.
class SortTasks {
 public:
  void Push(const SortTask& task) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      waiting_.push_back(task);
    }
    ready_.notify_one();
  }

  // Waits for a range; false when all are done.
  bool Take(SortTask* task) {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [&] { return !waiting_.empty() || busy_ == 0; });
    if (waiting_.empty()) return false;
    *task = waiting_.back();
    waiting_.pop_back();
    ++busy_;
    return true;
  }

  void Done() {
    bool all_done;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      all_done = --busy_ == 0 && waiting_.empty();
    }
    if (all_done) ready_.notify_all();
  }

  // Counts the caller as busy while it makes the first ranges.
  void Begin() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++busy_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<SortTask> waiting_;
  size_t busy_ = 0;
};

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
                   size_t depth, SortTasks* tasks);
void RadixSort(const unsigned char* data, LineRef* refs, size_t count,
               size_t depth, int shift, SortTasks* tasks);

// refs share their key up to depth and all carry the same chunk there: so
// their keys either end together, and are equal, or go on, and are sorted
// by the chunk after.
void SortEqualChunks(const unsigned char* data, LineRef* refs, size_t count,
                     size_t depth, SortTasks* tasks) {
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
  SortFromDepth(data, refs, count, next_depth, tasks);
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
    SortEqualChunks(data, refs + begin, end - begin, depth, nullptr);
    begin = end;
  }
}

// Many refs sharing their chunk above byte `shift`: distributes them by
// that byte in place (which loses input order; equal keys get it back from
// their offsets at the end), then sorts each bucket by the bytes below.
void RadixSort(const unsigned char* data, LineRef* refs, size_t count,
               size_t depth, int shift, SortTasks* tasks) {
  if (count < kRadixMin) {
    ComparisonSort(data, refs, count, depth);
    return;
  }
  // Skip the bytes all refs share, such as the spaces after short titles.
  uint64_t differ = 0;
  for (size_t i = 1; i < count; ++i) differ |= refs[i].chunk ^ refs[0].chunk;
  differ &= ~uint64_t{0} >> (56 - shift);  // bytes from shift down only
  if (differ == 0) {
    SortEqualChunks(data, refs, count, depth, tasks);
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
      const int next_shift = shift > 0 ? shift - 8 : -1;
      if (tasks != nullptr && counts[b] >= kTaskMin) {
        tasks->Push({refs + begin, counts[b], depth, next_shift});
      } else if (next_shift >= 0) {
        RadixSort(data, refs + begin, counts[b], depth, next_shift, nullptr);
      } else {
        SortEqualChunks(data, refs + begin, counts[b], depth, nullptr);
      }
    }
    begin += counts[b];
  }
}

// refs share key bytes [0, depth) and carry their chunks at depth. Each
// level goes 7 bytes deeper, so recursion ends within 9 levels.
void SortFromDepth(const unsigned char* data, LineRef* refs, size_t count,
                   size_t depth, SortTasks* tasks) {
  RadixSort(data, refs, count, depth, 56, tasks);
}

void RunTask(const unsigned char* data, const SortTask& task,
             SortTasks* tasks) {
  if (task.shift >= 0) {
    RadixSort(data, task.refs, task.count, task.depth, task.shift, tasks);
  } else {
    SortEqualChunks(data, task.refs, task.count, task.depth, tasks);
  }
}

// Many refs distributed by their first key byte on all threads at once,
// through scratch room for as many refs; the counts of the 256 buckets.
// Done in place, this one pass could not be shared, and took half the
// sort of a work file. False, with nothing moved, when all refs share
// their first byte.
bool DistributeByFirstByte(LineRef* refs, size_t count, LineRef* scratch,
                           unsigned threads, size_t* bucket_counts) {
  constexpr int kShift = 56;
  const unsigned parts = threads;
  std::vector<std::array<size_t, 256>> counts(parts);
  std::vector<uint64_t> differ(parts, 0);
  auto first = [&](unsigned p) { return count * p / parts; };
  ForEachPart(parts, threads, [&](unsigned p) {
    std::array<size_t, 256>& c = counts[p];
    c.fill(0);
    uint64_t d = 0;
    for (size_t i = first(p); i < first(p + 1); ++i) {
      d |= refs[i].chunk ^ refs[0].chunk;
      ++c[refs[i].chunk >> kShift];
    }
    differ[p] = d;
  });
  uint64_t all_differ = 0;
  for (const uint64_t d : differ) all_differ |= d;
  if ((all_differ >> kShift) == 0) return false;
  // Each part's place in each bucket: the buckets in order, and within a
  // bucket the parts in order.
  size_t position = 0;
  for (int b = 0; b < 256; ++b) {
    bucket_counts[b] = 0;
    for (unsigned p = 0; p < parts; ++p) {
      const size_t n = counts[p][b];
      counts[p][b] = position;
      position += n;
      bucket_counts[b] += n;
    }
  }
  ForEachPart(parts, threads, [&](unsigned p) {
    std::array<size_t, 256>& next = counts[p];
    for (size_t i = first(p); i < first(p + 1); ++i) {
      scratch[next[refs[i].chunk >> kShift]++] = refs[i];
    }
  });
  ForEachPart(parts, threads, [&](unsigned p) {
    std::copy(scratch + first(p), scratch + first(p + 1), refs + first(p));
  });
  return true;
}

void SortWithThreads(const unsigned char* data, LineRef* refs, size_t count,
                     LineRef* scratch, unsigned threads) {
  SortTasks tasks;
  tasks.Begin();
  size_t counts[256];
  std::atomic<bool> top_level_taken{false};
  if (scratch != nullptr &&
      DistributeByFirstByte(refs, count, scratch, threads, counts)) {
    top_level_taken = true;
    size_t begin = 0;
    for (int b = 0; b < 256; ++b) {
      if (counts[b] > 1) tasks.Push({refs + begin, counts[b], 0, 48});
      begin += counts[b];
    }
    tasks.Done();
  }
  OnThreads(threads, [&] {
    if (!top_level_taken.exchange(true)) {
      SortFromDepth(data, refs, count, 0, &tasks);
      tasks.Done();
    }
    SortTask task;
    while (tasks.Take(&task)) {
      RunTask(data, task, &tasks);
      tasks.Done();
    }
  });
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

void SortLines(const unsigned char* data, LineRef* refs, size_t count,
               unsigned threads, LineRef* scratch, size_t scratch_count) {
  if (count < 2) return;
  if (threads > 1 && count >= kThreadedMin) {
    SortWithThreads(data, refs, count,
                    scratch_count >= count ? scratch : nullptr,
                    std::min(threads, kMaxThreads));
  } else {
    SortFromDepth(data, refs, count, 0, nullptr);
  }
}

unsigned SortThreads() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
}

}  // namespace qs
