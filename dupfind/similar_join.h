// Every pair of dish-word sets whose score reaches the threshold, found
// exactly: a set's words are taken rarest first, and a set can only reach
// the threshold with another when one of its first few words (its prefix)
// is in the other set, or one slip away from a word that is. So each set
// looks up only its prefix words, never all other sets, and no pair above
// the threshold is missed.
#ifndef DUPFIND_SIMILAR_JOIN_H_
#define DUPFIND_SIMILAR_JOIN_H_

#include <cstdint>
#include <span>
#include <vector>

#include "dupfind/similar_sets.h"
#include "dupfind/similar_slips.h"

namespace dupfind {

// What a word slip costs a pair's score: "Choclate Cake" is a little less
// surely "Chocolate Cake" than "chocolate cake" is. A second slip in one
// pair is rarely a slip at all ("Crisp, Glazed" and "Crispy Glaze"), so
// each one after the first costs much more.
inline constexpr int kSlipPenalty = 2;
inline constexpr int kFurtherSlipPenalty = 10;

struct SimilarPair {
  uint32_t first;  // set numbers, first < second
  uint32_t second;
  uint8_t score;
};

// The score of two sets, 0 to 100: the words they share (a word one slip
// from a word of the other counts as shared) over the words of both,
// times 100, rounded down, less kSlipPenalty for the first slip and
// kFurtherSlipPenalty for each further one.
int PairScore(const SlipNeighbours& slips, std::span<const uint32_t> a,
              std::span<const uint32_t> b);

// Every pair of the sets whose score is `threshold` (1 to 100) or more.
// Reorders the words within each set (rarest first).
std::vector<SimilarPair> JoinSimilarSets(WordSets* sets,
                                         const SlipNeighbours& slips,
                                         int threshold);

}  // namespace dupfind

#endif  // DUPFIND_SIMILAR_JOIN_H_
