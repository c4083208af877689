#include "tools/random_source.h"

namespace tools {

uint64_t RandomSource::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

uint32_t RandomSource::Below(uint32_t n) {
  // Multiply-shift maps the high 32 bits onto 0..n-1 without a division;
  // the tiny bias does not matter for test data.
  return static_cast<uint32_t>(((Next() >> 32) * n) >> 32);
}

int RandomSource::Between(int low, int high) {
  return low + static_cast<int>(Below(static_cast<uint32_t>(high - low + 1)));
}

bool RandomSource::PerMille(int per_mille) {
  return static_cast<int>(Below(1000)) < per_mille;
}

}  // namespace tools
