#include "tools/title_stream.h"

#include <algorithm>

namespace tools {
namespace {

// Repeats are drawn from the latest titles only, which bounds memory for
// databases of any size.
constexpr size_t kRecentTitles = 512;
constexpr size_t kSharedPoolSize = 97;
// Fixed, so the pool is the same whatever seed a database has.
constexpr uint64_t kSharedPoolSeed = 0x4D4D5348415245ULL;

}  // namespace

TitleStream::TitleStream(bool quirks, int recipes, int duplicate_percent,
                         RandomSource* random)
    : maker_(quirks), duplicate_percent_(duplicate_percent) {
  recent_.reserve(kRecentTitles);
  if (duplicate_percent <= 0 || recipes <= 0) return;
  shared_offset_ = static_cast<int>(random->Below(
      static_cast<uint32_t>(std::min(recipes, kSharedTitleSpacing))));
  RandomSource pool_random(kSharedPoolSeed);
  shared_pool_.reserve(kSharedPoolSize);
  for (size_t i = 0; i < kSharedPoolSize; ++i) {
    shared_pool_.push_back(maker_.Fresh(&pool_random));
  }
}

std::string TitleStream::Next(int index, RandomSource* random) {
  std::string title;
  if (shared_offset_ >= 0 && index % kSharedTitleSpacing == shared_offset_) {
    const std::string& shared =
        shared_pool_[shared_used_++ % shared_pool_.size()];
    // Mostly the very same title, sometimes a near-repeat of it.
    title = random->Percent(70) ? shared : maker_.Repeat(shared, random);
  } else if (!recent_.empty() && random->Percent(duplicate_percent_)) {
    const std::string& earlier =
        recent_[random->Below(static_cast<uint32_t>(recent_.size()))];
    title = maker_.Repeat(earlier, random);
  } else {
    title = maker_.Fresh(random);
  }
  Remember(title);
  return title;
}

void TitleStream::Remember(const std::string& title) {
  if (recent_.size() < kRecentTitles) {
    recent_.push_back(title);
  } else {
    recent_[recent_next_] = title;
    recent_next_ = (recent_next_ + 1) % kRecentTitles;
  }
}

}  // namespace tools
