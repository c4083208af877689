#include "dupfind/similar_join.h"

#include <algorithm>
#include <numeric>

namespace dupfind {
namespace {

// Each word's lists of the sets that hold it, ordered by the sets' sizes
// and within one size by set number, so the sets of the sizes a pair can
// have are one stretch of the list.
class Postings {
 public:
  Postings(const WordSets& sets, const std::vector<uint32_t>& by_size) {
    starts_.assign(sets.word_count() + 1, 0);
    for (uint32_t s = 0; s < sets.set_count(); ++s) {
      for (uint32_t word : sets.Set(s)) ++starts_[word + 1];
    }
    std::partial_sum(starts_.begin(), starts_.end(), starts_.begin());
    entries_.resize(starts_.back());
    std::vector<uint32_t> fill(starts_.begin(), starts_.end() - 1);
    for (uint32_t s : by_size) {
      for (uint32_t word : sets.Set(s)) entries_[fill[word]++] = s;
    }
  }
  std::span<const uint32_t> Of(uint32_t word) const {
    return {entries_.data() + starts_[word], starts_[word + 1] - starts_[word]};
  }

 private:
  std::vector<uint32_t> entries_;
  std::vector<uint32_t> starts_;
};

// The words both sets hold once each: equal numbers first, then a slip.
// The words of a set are few (a title has 60 characters), so the leftovers
// are paired by trying each against each.
struct Shared {
  int words = 0;
  int slips = 0;
};

Shared SharedWords(const SlipNeighbours& slips, std::span<const uint32_t> a,
                   std::span<const uint32_t> b) {
  constexpr size_t kMost = 64;
  uint32_t left_a[kMost];
  uint32_t left_b[kMost];
  bool used_b[kMost] = {};
  size_t na = 0, nb = 0;
  Shared shared;
  // Both sets are in the same order (by number or rarest first), but it
  // is not known which: equal words are found through a sorted copy.
  uint32_t sorted_a[kMost];
  uint32_t sorted_b[kMost];
  const size_t la = std::min(a.size(), kMost);
  const size_t lb = std::min(b.size(), kMost);
  std::copy_n(a.begin(), la, sorted_a);
  std::copy_n(b.begin(), lb, sorted_b);
  std::sort(sorted_a, sorted_a + la);
  std::sort(sorted_b, sorted_b + lb);
  size_t i = 0, j = 0;
  while (i < la && j < lb) {
    if (sorted_a[i] == sorted_b[j]) {
      ++shared.words;
      ++i;
      ++j;
    } else if (sorted_a[i] < sorted_b[j]) {
      left_a[na++] = sorted_a[i++];
    } else {
      left_b[nb++] = sorted_b[j++];
    }
  }
  while (i < la) left_a[na++] = sorted_a[i++];
  while (j < lb) left_b[nb++] = sorted_b[j++];
  for (size_t x = 0; x < na; ++x) {
    for (size_t y = 0; y < nb; ++y) {
      if (used_b[y] || !slips.Near(left_a[x], left_b[y])) {
        continue;
      }
      used_b[y] = true;
      ++shared.words;
      ++shared.slips;
      break;
    }
  }
  return shared;
}

// The fewest words of a set of `size` words another set must share for
// the pair to reach `threshold`: shared / (size + other - shared) can be
// no more than shared / size.
uint32_t LeastShared(uint32_t size, int threshold) {
  return (size * static_cast<uint32_t>(threshold) + 99) / 100;
}

}  // namespace

int PairScore(const SlipNeighbours& slips, std::span<const uint32_t> a,
              std::span<const uint32_t> b) {
  const Shared shared = SharedWords(slips, a, b);
  const int all = static_cast<int>(a.size() + b.size()) - shared.words;
  if (all <= 0) return 0;
  const int penalty = shared.slips == 0 ? 0
                                        : kSlipPenalty + kFurtherSlipPenalty *
                                                             (shared.slips - 1);
  const int score = shared.words * 100 / all - penalty;
  return std::max(score, 0);
}

std::vector<SimilarPair> JoinSimilarSets(WordSets* sets,
                                         const SlipNeighbours& slips,
                                         int threshold) {
  const uint32_t set_count = sets->set_count();
  // Rarest first: how many sets hold each word.
  std::vector<uint32_t> holders(sets->word_count(), 0);
  for (uint32_t s = 0; s < set_count; ++s) {
    for (uint32_t word : sets->Set(s)) ++holders[word];
  }
  for (uint32_t s = 0; s < set_count; ++s) {
    std::span<uint32_t> set = sets->MutableSet(s);
    std::sort(set.begin(), set.end(), [&](uint32_t x, uint32_t y) {
      return holders[x] != holders[y] ? holders[x] < holders[y] : x < y;
    });
  }
  std::vector<uint32_t>().swap(holders);

  std::vector<uint32_t> by_size(set_count);
  std::iota(by_size.begin(), by_size.end(), 0);
  std::stable_sort(by_size.begin(), by_size.end(), [&](uint32_t x, uint32_t y) {
    return sets->Set(x).size() < sets->Set(y).size();
  });
  const Postings postings(*sets, by_size);
  std::vector<uint32_t>().swap(by_size);

  std::vector<SimilarPair> pairs;
  // The set that last looked at each set, so a pair is scored once.
  std::vector<uint32_t> seen(set_count, kNoSet);
  for (uint32_t a = 0; a < set_count; ++a) {
    const std::span<const uint32_t> words = sets->Set(a);
    const uint32_t size = static_cast<uint32_t>(words.size());
    const uint32_t least = LeastShared(size, threshold);
    const uint32_t most = size * 100 / static_cast<uint32_t>(threshold);
    const size_t prefix = size - least + 1;
    auto look_up = [&](uint32_t word) {
      std::span<const uint32_t> list = postings.Of(word);
      // The first set of `least` words or more.
      auto it = std::partition_point(list.begin(), list.end(), [&](uint32_t s) {
        return sets->Set(s).size() < least;
      });
      for (; it != list.end(); ++it) {
        const uint32_t b = *it;
        const std::span<const uint32_t> other = sets->Set(b);
        if (other.size() > most) break;
        // Each pair is found from its later set; the other needs to
        // share enough of its own words too.
        if (b >= a || seen[b] == a ||
            LeastShared(static_cast<uint32_t>(other.size()), threshold) >
                size) {
          continue;
        }
        seen[b] = a;
        const int score = PairScore(slips, words, other);
        if (score >= threshold) {
          pairs.push_back({b, a, static_cast<uint8_t>(score)});
        }
      }
    };
    for (size_t p = 0; p < prefix && p < words.size(); ++p) {
      look_up(words[p]);
      for (uint32_t near : slips.Of(words[p])) look_up(near);
    }
  }
  return pairs;
}

}  // namespace dupfind
