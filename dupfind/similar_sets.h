// The distinct dish-word sets of all gathered titles, kept compact: each
// word is a number, each set is stored once however many titles share it
// (a collection repeats "Apple Pie" hundreds of times), and a title needs
// only the number of its set. The similarity join works on the sets.
#ifndef DUPFIND_SIMILAR_SETS_H_
#define DUPFIND_SIMILAR_SETS_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dupfind/similar_words.h"
#include "dupfind/word_table.h"

namespace dupfind {

inline constexpr uint32_t kNoSet = UINT32_MAX;

class WordSets {
 public:
  // The set of `words` (any order, repeats kept), made when new; kNoSet
  // for no words. `written[i]` is how many letters words[i] had in the
  // title, before it was made singular.
  uint32_t Add(const std::vector<std::string>& words,
               const std::vector<uint8_t>& written);
  // The same for the words of one title as a DishWordReader gave them; all
  // the titles of these sets come through one reader, whose numbers spare
  // looking each word up again.
  uint32_t Add(std::span<const DishWord> words);

  uint32_t set_count() const {
    return static_cast<uint32_t>(starts_.size() - 1);
  }
  uint32_t word_count() const { return numbers_.size(); }
  std::span<const uint32_t> Set(uint32_t set) const {
    return {members_.data() + starts_[set], starts_[set + 1] - starts_[set]};
  }
  const std::string& Word(uint32_t word) const { return numbers_.Word(word); }
  const std::vector<std::string>& words() const { return numbers_.words(); }
  // The most letters each word was written with in any title.
  const std::vector<uint8_t>& written() const { return written_; }

  // The set of these word numbers, in ascending order; kNoSet when there
  // is none.
  uint32_t Find(std::span<const uint32_t> sorted) const;

  // Once every title is in, no set is added.
  void EndAdding();

 private:
  uint32_t WordNumber(std::string_view word, uint8_t written);
  uint32_t AddScratch();
  uint64_t HashOf(std::span<const uint32_t> set) const;
  size_t SlotOf(std::span<const uint32_t> sorted, uint64_t hash) const;
  void Grow();

  WordTable numbers_;
  std::vector<uint8_t> written_;
  std::vector<uint32_t> members_;    // each set's word numbers, ascending
  std::vector<uint32_t> starts_{0};  // set s is [starts_[s], starts_[s+1])
  // Open addressing: a set number in the low half, the high half of its
  // hash above it, so most slots are passed over without reading a set.
  std::vector<uint64_t> slots_;
  std::vector<uint32_t> scratch_;
  std::vector<uint32_t> of_reader_number_;  // word numbers, kNoSet unknown
};

}  // namespace dupfind

#endif  // DUPFIND_SIMILAR_SETS_H_
