// One slip of the keyboard in a word of six letters or more: a letter
// missing, doubled or extra, changed (not the first), or two neighbours
// swapped. "CHOCOLATE" and "CHOCLATE" name the same thing; a slip in a
// shorter word is too likely to be another word ("BEEF", "BEER").
#ifndef DUPFIND_SIMILAR_SLIPS_H_
#define DUPFIND_SIMILAR_SLIPS_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dupfind {

inline constexpr size_t kShortestSlipWord = 6;

// True when `a` and `b`, letters only, differ by exactly one slip. The
// length of the words is not tested: the words compared are singulars,
// and "COOKY" is written COOKIES.
bool IsOneSlip(std::string_view a, std::string_view b);

// For every word of a vocabulary, the other words one slip away from it
// where the longer has kShortestSlipWord letters or more, or both were
// written with that many (`written[w]`: the most letters word w was
// written with).
class SlipNeighbours {
 public:
  SlipNeighbours(const std::vector<std::string>& words,
                 const std::vector<uint8_t>& written);
  std::span<const uint32_t> Of(uint32_t word) const {
    return {neighbours_.data() + starts_[word],
            starts_[word + 1] - starts_[word]};
  }
  bool Near(uint32_t a, uint32_t b) const;

 private:
  std::vector<uint32_t> neighbours_;
  std::vector<uint32_t> starts_;
};

}  // namespace dupfind

#endif  // DUPFIND_SIMILAR_SLIPS_H_
