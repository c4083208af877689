// Work cut into parts, done by a few threads that each take the next part
// not yet taken. More parts than threads keep all of them busy to the end
// even when the machine gives one of them less time.
#ifndef QSORT_PARALLEL_PARTS_H_
#define QSORT_PARALLEL_PARTS_H_

#include <functional>

namespace qs {

// Parts per thread, when the work can be cut that finely.
inline constexpr unsigned kPartsPerThread = 4;

// Runs work on `threads` threads at once (the caller's included) and
// returns when every one has come back from it. Threads are kept between
// calls. Work given from inside such work runs on its own thread only.
void OnThreads(unsigned threads, const std::function<void()>& work);

// Calls do_part(p) once for every p in [0, parts), on up to `threads`
// threads (the caller's included), and returns when all are done.
void ForEachPart(unsigned parts, unsigned threads,
                 const std::function<void(unsigned)>& do_part);

}  // namespace qs

#endif  // QSORT_PARALLEL_PARTS_H_
