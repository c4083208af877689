// The groups of the similar-titles report. Titles are taken in the order
// of the sorted work file; a title not yet in a group heads one with the
// later titles not yet in a group that are similar to it (no chaining: a
// title like a member but not like the head stays out), highest score
// first and at most kMostGroupTitles titles in all (when more are similar,
// those nearest the head in file order). A title is in one group at most:
// the first whose head it is similar to, in file order, that has room.
#ifndef DUPFIND_SIMILAR_GROUPS_H_
#define DUPFIND_SIMILAR_GROUPS_H_

#include <cstdint>
#include <vector>

#include "dupfind/similar_join.h"

namespace dupfind {

// A longer group is no help to its reader, and a title left out of a full
// group can still head a group of its own.
inline constexpr int kMostGroupTitles = 50;

struct SimilarGroups {
  // Group g is titles[starts[g]] (its head) to titles[starts[g + 1] - 1];
  // scores[k] is the score of titles[k] with its head (100 for the head).
  std::vector<uint32_t> titles;
  std::vector<uint8_t> scores;
  std::vector<uint32_t> starts{0};

  uint32_t group_count() const {
    return static_cast<uint32_t>(starts.size() - 1);
  }
};

// `set_of_title[t]` is the word set of title t (kNoSet: a title that names
// no dish, never grouped); `pairs` are the similar pairs of sets. Titles
// of one set score 100 with each other.
SimilarGroups FormSimilarGroups(const std::vector<uint32_t>& set_of_title,
                                uint32_t set_count,
                                const std::vector<SimilarPair>& pairs);

}  // namespace dupfind

#endif  // DUPFIND_SIMILAR_GROUPS_H_
