#include "qsort/parallel_parts.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace qs {

namespace {

// Threads kept waiting between calls. Starting seven threads costs about
// half a millisecond here, and one sort of a work file has three or four
// steps that want them: a few percent of the whole sort.
class HelperThreads {
 public:
  // Runs work on the caller and on `helpers` more threads at once, and
  // returns when all have come back from it. Work that throws ends the
  // program, as the helpers would go on with what it leaves behind.
  void Run(unsigned helpers, const std::function<void()>& work) noexcept {
    std::unique_lock<std::mutex> lock(mutex_);
    for (; started_ < helpers; ++started_) {
      // Never joined: they wait here until the program ends.
      std::thread([this, index = started_] { Serve(index); }).detach();
    }
    work_ = &work;
    wanted_ = helpers;
    running_ = helpers;
    ++round_;
    lock.unlock();
    start_.notify_all();
    in_work_ = true;
    work();
    in_work_ = false;
    lock.lock();
    done_.wait(lock, [&] { return running_ == 0; });
    work_ = nullptr;
  }

  // True inside work the pool runs, on the caller as on the helpers: work
  // given from there runs on its own thread, as the helpers are taken.
  static bool InWork() { return in_work_; }

 private:
  void Serve(unsigned index) {
    in_work_ = true;
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      start_.wait(lock, [&] { return round_ != seen; });
      seen = round_;
      if (index >= wanted_) continue;
      const std::function<void()>* work = work_;
      lock.unlock();
      (*work)();
      lock.lock();
      if (--running_ == 0) done_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  unsigned started_ = 0;
  const std::function<void()>* work_ = nullptr;
  unsigned wanted_ = 0;
  unsigned running_ = 0;
  uint64_t round_ = 0;
  static thread_local bool in_work_;
};

thread_local bool HelperThreads::in_work_ = false;

// Made once and kept to the end, so that no thread waits on a destroyed
// lock while the program exits.
HelperThreads& Helpers() {
  static HelperThreads* helpers = new HelperThreads;
  return *helpers;
}

// One caller at a time: the helpers serve one piece of work at a time.
std::mutex& CallerLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

}  // namespace

void OnThreads(unsigned threads, const std::function<void()>& work) {
  if (threads < 2 || HelperThreads::InWork()) {
    work();
    return;
  }
  std::lock_guard<std::mutex> caller(CallerLock());
  Helpers().Run(threads - 1, work);
}

void ForEachPart(unsigned parts, unsigned threads,
                 const std::function<void(unsigned)>& do_part) {
  std::atomic<unsigned> next{0};
  const unsigned used = std::clamp(threads, 1u, std::max(parts, 1u));
  OnThreads(used, [&] {
    for (unsigned p = next++; p < parts; p = next++) do_part(p);
  });
}

}  // namespace qs
