#include "qsort/parallel_parts.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace qs {

void ForEachPart(unsigned parts, unsigned threads,
                 const std::function<void(unsigned)>& do_part) {
  std::atomic<unsigned> next{0};
  auto work = [&] {
    for (unsigned p = next++; p < parts; p = next++) do_part(p);
  };
  std::vector<std::thread> helpers;
  const unsigned used = std::clamp(threads, 1u, std::max(parts, 1u));
  for (unsigned i = 1; i < used; ++i) helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace qs
