#include "dupfind/similar_join.h"

#include <algorithm>
#include <numeric>

namespace dupfind {
namespace {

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
  // Sets are kept in word-number order.
  const size_t la = std::min(a.size(), kMost);
  const size_t lb = std::min(b.size(), kMost);
  size_t i = 0, j = 0;
  while (i < la && j < lb) {
    if (a[i] == b[j]) {
      ++shared.words;
      ++i;
      ++j;
    } else if (a[i] < b[j]) {
      left_a[na++] = a[i++];
    } else {
      left_b[nb++] = b[j++];
    }
  }
  while (i < la) left_a[na++] = a[i++];
  while (j < lb) left_b[nb++] = b[j++];
  for (size_t x = 0; x < na; ++x) {
    for (size_t y = 0; y < nb; ++y) {
      if (used_b[y] || !slips.Near(left_a[x], left_b[y])) continue;
      used_b[y] = true;
      ++shared.words;
      ++shared.slips;
      break;
    }
  }
  return shared;
}

int Penalty(int slips) {
  return slips == 0 ? 0 : kSlipPenalty + kFurtherSlipPenalty * (slips - 1);
}

// The most slips a pair of the threshold can have.
int MostSlips(int threshold) {
  int slips = 0;
  while (Penalty(slips + 1) <= 100 - threshold) ++slips;
  return slips;
}

// The fewest words of a set of `size` words another set must share for
// the pair to reach `threshold`: shared / (size + other - shared) can be
// no more than shared / size.
uint32_t LeastShared(uint32_t size, int threshold) {
  return (size * static_cast<uint32_t>(threshold) + 99) / 100;
}

// A pair that leaves a word unmatched scores at most (n - 1) / n of 100,
// n the size of its larger set: the smallest such n that reaches the
// threshold.
uint32_t SmallestUnmatchedSize(int threshold) {
  if (threshold >= 100) return UINT32_MAX;
  return static_cast<uint32_t>((100 + (100 - threshold) - 1) /
                               (100 - threshold));
}

class Join {
 public:
  Join(const WordSets& sets, const SlipNeighbours& slips, int threshold)
      : sets_(sets),
        slips_(slips),
        threshold_(threshold),
        most_slips_(MostSlips(threshold)),
        unmatched_size_(SmallestUnmatchedSize(threshold)),
        seen_(sets.set_count(), kNoSet) {
    CountHolders();
    IndexLargeSets();
  }

  std::vector<SimilarPair> Run() {
    for (uint32_t a = 0; a < sets_.set_count(); ++a) {
      set_ = a;
      const std::span<const uint32_t> words = sets_.Set(a);
      if (most_slips_ > 0) {
        rewritten_.assign(words.begin(), words.end());
        Rewrite(0, most_slips_);
      }
      if (unmatched_size_ != UINT32_MAX) SearchUnmatched(words);
    }
    return std::move(pairs_);
  }

 private:
  void Consider(uint32_t b) {
    if (b >= set_ || seen_[b] == set_) return;
    seen_[b] = set_;
    const int score = PairScore(slips_, sets_.Set(set_), sets_.Set(b));
    if (score >= threshold_) {
      pairs_.push_back({b, set_, static_cast<uint8_t>(score)});
    }
  }

  // The sets made from this one by putting up to `left` of its words, from
  // position `from` on, to a word one slip away.
  void Rewrite(size_t from, int left) {
    const std::span<const uint32_t> words = sets_.Set(set_);
    for (size_t i = from; i < words.size() && left > 0; ++i) {
      for (uint32_t near : slips_.Of(words[i])) {
        rewritten_[i] = near;
        sorted_.assign(rewritten_.begin(), rewritten_.end());
        std::sort(sorted_.begin(), sorted_.end());
        const uint32_t b = sets_.Find(sorted_);
        if (b != kNoSet) Consider(b);
        Rewrite(i + 1, left - 1);
      }
      rewritten_[i] = words[i];
    }
  }

  void CountHolders() {
    holders_.assign(sets_.word_count(), 0);
    for (uint32_t s = 0; s < sets_.set_count(); ++s) {
      for (uint32_t word : sets_.Set(s)) ++holders_[word];
    }
  }

  // Only the sets a pair with an unmatched word can have: at least
  // unmatched_size_ - 1 words (the smaller set of such a pair has almost
  // as many as the larger). Their lists per word run in order of size,
  // then set number.
  void IndexLargeSets() {
    if (unmatched_size_ == UINT32_MAX) return;
    std::vector<uint32_t> large;
    for (uint32_t s = 0; s < sets_.set_count(); ++s) {
      if (sets_.Set(s).size() + 1 >= unmatched_size_) large.push_back(s);
    }
    std::stable_sort(large.begin(), large.end(), [&](uint32_t x, uint32_t y) {
      return sets_.Set(x).size() < sets_.Set(y).size();
    });
    starts_.assign(sets_.word_count() + 1, 0);
    for (uint32_t s : large) {
      for (uint32_t word : sets_.Set(s)) ++starts_[word + 1];
    }
    std::partial_sum(starts_.begin(), starts_.end(), starts_.begin());
    entries_.resize(starts_.back());
    std::vector<uint32_t> fill(starts_.begin(), starts_.end() - 1);
    for (uint32_t s : large) {
      for (uint32_t word : sets_.Set(s)) entries_[fill[word]++] = s;
    }
  }

  void SearchUnmatched(std::span<const uint32_t> words) {
    const uint32_t size = static_cast<uint32_t>(words.size());
    const uint32_t least = LeastShared(size, threshold_);
    const uint32_t most = size * 100 / static_cast<uint32_t>(threshold_);
    if (std::max(size, most) < unmatched_size_) return;
    // The other set must be large enough for the pair to leave a word
    // unmatched and still reach the threshold.
    const uint32_t smallest =
        size >= unmatched_size_ ? least : std::max(least, unmatched_size_);
    rarest_.assign(words.begin(), words.end());
    std::sort(rarest_.begin(), rarest_.end(), [&](uint32_t x, uint32_t y) {
      return holders_[x] != holders_[y] ? holders_[x] < holders_[y] : x < y;
    });
    const size_t prefix = size - least + 1;
    for (size_t p = 0; p < prefix && p < rarest_.size(); ++p) {
      LookUp(rarest_[p], smallest, most);
      for (uint32_t near : slips_.Of(rarest_[p])) LookUp(near, smallest, most);
    }
  }

  void LookUp(uint32_t word, uint32_t smallest, uint32_t most) {
    const uint32_t* begin = entries_.data() + starts_[word];
    const uint32_t* end = entries_.data() + starts_[word + 1];
    begin = std::partition_point(
        begin, end, [&](uint32_t s) { return sets_.Set(s).size() < smallest; });
    for (const uint32_t* it = begin; it != end; ++it) {
      if (sets_.Set(*it).size() > most) break;
      Consider(*it);
    }
  }

  const WordSets& sets_;
  const SlipNeighbours& slips_;
  const int threshold_;
  const int most_slips_;
  const uint32_t unmatched_size_;
  std::vector<uint32_t> seen_;  // the set that last looked at each set
  std::vector<uint32_t> holders_;
  std::vector<uint32_t> entries_;
  std::vector<uint32_t> starts_;
  std::vector<SimilarPair> pairs_;
  uint32_t set_ = 0;
  std::vector<uint32_t> rewritten_;
  std::vector<uint32_t> sorted_;
  std::vector<uint32_t> rarest_;
};

}  // namespace

int PairScore(const SlipNeighbours& slips, std::span<const uint32_t> a,
              std::span<const uint32_t> b) {
  const Shared shared = SharedWords(slips, a, b);
  const int all = static_cast<int>(a.size() + b.size()) - shared.words;
  if (all <= 0) return 0;
  return std::max(shared.words * 100 / all - Penalty(shared.slips), 0);
}

std::vector<SimilarPair> JoinSimilarSets(const WordSets& sets,
                                         const SlipNeighbours& slips,
                                         int threshold) {
  return Join(sets, slips, threshold).Run();
}

}  // namespace dupfind
