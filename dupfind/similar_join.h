// Every pair of dish-word sets whose score reaches the threshold, found
// exactly, without comparing each set with every other. A pair of the
// threshold falls in one of two kinds:
//
// - Every word of both sets matched (the usual pair: "Apple Pie" and
//   "Pie, Apple #2" are one set already; "Choclate Cake" matches
//   "Chocolate Cake" by one slip). The other set is then the set itself
//   with its slipped words put right, so it is looked up by those words.
// - Some word left unmatched. That caps the score by the size of the
//   larger set ("A B C" and "A B C D" reach 75 at most), so only pairs of
//   large enough sets need the search: each such set looks up the sets
//   that hold one of its first words, rarest first (a prefix filter: a
//   pair of the threshold shares at least one of them, or a slip of one).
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
std::vector<SimilarPair> JoinSimilarSets(const WordSets& sets,
                                         const SlipNeighbours& slips,
                                         int threshold);

}  // namespace dupfind

#endif  // DUPFIND_SIMILAR_JOIN_H_
