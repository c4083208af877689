// Merging sorted runs into one sorted stream. Lines with equal keys come
// from the earlier run first, which keeps the whole sort stable when the
// runs are in input order.
#ifndef QSORT_RUN_MERGE_H_
#define QSORT_RUN_MERGE_H_

#include <cstddef>
#include <string>
#include <vector>

#include "qsort/file_io.h"
#include "qsort/run_buffer.h"
#include "qsort/sorted_stretches.h"
#include "qsort/temp_file.h"

namespace qs {

// Merges runs (each open for reading at its start, every line ending in LF)
// and then, when not null, the run in memory, as the last one, into out.
// Each run file is read through a buffer of reader_bytes. On a read
// failure sets *error and returns false; on a write failure returns false
// with out->error() set.
bool MergeRuns(const std::vector<TempFile>& runs, const SortedLines* in_memory,
               size_t reader_bytes, BufferedWriter* out, std::string* error);

// The same merge, with the run in memory, shared among up to `threads`
// threads: the keys are cut into ranges at lines of the run in memory, and
// a thread merges one range at a time from every run and writes it at its
// own place in out_fd, a regular file open for writing. Each thread reads its
// runs through buffers of reader_bytes and writes through one of
// writer_bytes. On a write failure sets *write_error to errno.
bool MergeRunsInParts(const std::vector<TempFile>& runs,
                      const SortedLines& in_memory, size_t reader_bytes,
                      size_t writer_bytes, int out_fd, unsigned threads,
                      int* write_error, std::string* error);

// Merges the sorted stretches of one file into out, equal keys from the
// earlier stretch first, which gives the stable sort of the file; a last
// line without a line end gets CR LF. Each stretch is read through a buffer
// of reader_bytes. Failures as for MergeRuns.
bool MergeStretches(const Stretches& stretches, size_t reader_bytes,
                    BufferedWriter* out, std::string* error);

// The same merge cut into `parts` parts by key, which up to `threads`
// threads merge and write at their places in out_fd, as MergeRunsInParts
// does: the cuts are at lines of the largest stretch. Each thread reads
// through buffers of reader_bytes and writes through one of writer_bytes.
// On a write failure sets *write_error to errno.
bool MergeStretchesInParts(const Stretches& stretches, unsigned parts,
                           unsigned threads, size_t reader_bytes,
                           size_t writer_bytes, int out_fd, int* write_error,
                           std::string* error);

}  // namespace qs

#endif  // QSORT_RUN_MERGE_H_
