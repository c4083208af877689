#include "dupfind/similar_groups.h"

#include <algorithm>
#include <numeric>

namespace dupfind {
namespace {

// Each set's similar sets and their scores, both ways round.
struct Neighbours {
  std::vector<uint32_t> starts;
  std::vector<uint32_t> sets;
  std::vector<uint8_t> scores;

  Neighbours(uint32_t set_count, const std::vector<SimilarPair>& pairs)
      : starts(set_count + 1, 0) {
    for (const SimilarPair& pair : pairs) {
      ++starts[pair.first + 1];
      ++starts[pair.second + 1];
    }
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    sets.resize(starts.back());
    scores.resize(starts.back());
    std::vector<uint32_t> fill(starts.begin(), starts.end() - 1);
    for (const SimilarPair& pair : pairs) {
      sets[fill[pair.first]] = pair.second;
      scores[fill[pair.first]++] = pair.score;
      sets[fill[pair.second]] = pair.first;
      scores[fill[pair.second]++] = pair.score;
    }
  }
};

struct Candidate {
  uint8_t score;
  uint32_t title;
};

}  // namespace

SimilarGroups FormSimilarGroups(const std::vector<uint32_t>& set_of_title,
                                uint32_t set_count,
                                const std::vector<SimilarPair>& pairs) {
  const uint32_t title_count = static_cast<uint32_t>(set_of_title.size());
  // The titles of each set in file order, as a chain: first[s], then
  // next[t] from title to title.
  std::vector<uint32_t> first(set_count, kNoSet);
  std::vector<uint32_t> next(title_count, kNoSet);
  for (uint32_t t = title_count; t-- > 0;) {
    const uint32_t set = set_of_title[t];
    if (set == kNoSet) continue;
    next[t] = first[set];
    first[set] = t;
  }
  const Neighbours neighbours(set_count, pairs);
  std::vector<bool> grouped(title_count, false);
  SimilarGroups groups;
  std::vector<Candidate> candidates;
  constexpr size_t kMostMembers = kMostGroupTitles - 1;

  for (uint32_t head = 0; head < title_count; ++head) {
    const uint32_t set = set_of_title[head];
    if (set == kNoSet) continue;
    // Each chain starts past the titles already passed, so what it yields
    // comes after the head.
    first[set] = next[head];
    if (grouped[head]) continue;
    candidates.clear();
    // Within one set every title scores the same, so the first ones not
    // yet grouped (the nearest) are all a group could take from it.
    auto take_from = [&](uint32_t from, uint8_t score) {
      size_t taken = 0;
      for (uint32_t t = first[from]; t != kNoSet && taken < kMostMembers;
           t = next[t]) {
        if (grouped[t]) continue;
        candidates.push_back({score, t});
        ++taken;
      }
    };
    take_from(set, 100);
    for (uint32_t k = neighbours.starts[set]; k < neighbours.starts[set + 1];
         ++k) {
      take_from(neighbours.sets[k], neighbours.scores[k]);
    }
    if (candidates.empty()) continue;
    // More than a group holds: the titles nearest the head in file order,
    // which keeps a title with the copies and forms that sort beside it
    // ("Chili", "Chili #2", "Chilli") when a dish fills several groups.
    if (candidates.size() > kMostMembers) {
      std::nth_element(candidates.begin(),
                       candidates.begin() + kMostMembers - 1, candidates.end(),
                       [](const Candidate& x, const Candidate& y) {
                         return x.title < y.title;
                       });
      candidates.resize(kMostMembers);
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& x, const Candidate& y) {
                return x.score != y.score ? x.score > y.score
                                          : x.title < y.title;
              });
    grouped[head] = true;
    groups.titles.push_back(head);
    groups.scores.push_back(100);
    for (const Candidate& c : candidates) {
      grouped[c.title] = true;
      groups.titles.push_back(c.title);
      groups.scores.push_back(c.score);
    }
    groups.starts.push_back(static_cast<uint32_t>(groups.titles.size()));
  }
  return groups;
}

}  // namespace dupfind
