// A small seeded pseudo-random source. The generated databases must be the
// same bytes on every machine and library version, so the generator uses
// this instead of the standard distributions, whose output is not fixed.
#ifndef TOOLS_RANDOM_SOURCE_H_
#define TOOLS_RANDOM_SOURCE_H_

#include <cstdint>
#include <vector>

namespace tools {

// SplitMix64: tiny state, good mixing, and every seed (even 0) is usable.
class RandomSource {
 public:
  explicit RandomSource(uint64_t seed) : state_(seed) {}

  uint64_t Next();

  // A value in 0 .. n-1; 0 when n is 0.
  uint32_t Below(uint32_t n);

  // A value in low .. high (inclusive).
  int Between(int low, int high);

  // True with a chance of per_mille / 1000.
  bool PerMille(int per_mille);

  // True with a chance of percent / 100.
  bool Percent(int percent) { return PerMille(percent * 10); }

  // One element of a non-empty list.
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(static_cast<uint32_t>(items.size()))];
  }

 private:
  uint64_t state_;
};

}  // namespace tools

#endif  // TOOLS_RANDOM_SOURCE_H_
