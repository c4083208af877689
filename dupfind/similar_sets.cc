/*
 * Turns the words of each title into a sorted list of word numbers and stores each distinct list
 * once, end to end in one array. Both ways of adding fill a shared scratch list, which is then
 * looked up in a hash table of set numbers and appended only when not found. Lookups hash the
 * numbers in order, so a list must be sorted before it is hashed.
 */
#include "dupfind/similar_sets.h"

#include <algorithm>

namespace dupfind {

uint32_t WordSets::WordNumber(std::string_view word, uint8_t written) {
  const uint32_t number = numbers_.Number(word);
  // A new word's number must equal the size of written_, so the two stay in step.
  if (number == written_.size()) written_.push_back(0);
  written_[number] = std::max(written_[number], written);
  return number;
}

uint64_t WordSets::HashOf(std::span<const uint32_t> set) const {
  uint64_t hash = 0x9E3779B97F4A7C15ull ^ set.size();
  for (uint32_t word : set) {
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 29;
  }
  return hash;
}

namespace {

constexpr uint64_t kEmptySlot = UINT64_MAX;

uint64_t SlotValue(uint64_t hash, uint32_t set) {
  return (hash & 0xFFFFFFFF00000000ull) | set;
}

}  // namespace

// Half full at most, so a lookup ends after a few slots.
void WordSets::Grow() {
  std::vector<uint64_t> old;
  old.swap(slots_);
  // The size starts at 1024 and doubles, so it stays a power of two and size - 1 works as a mask.
  slots_.assign(std::max<size_t>(1024, old.size() * 2), kEmptySlot);
  const size_t mask = slots_.size() - 1;
  for (uint64_t value : old) {
    if (value == kEmptySlot) continue;
    const uint32_t set = static_cast<uint32_t>(value);
    // A slot keeps only the high half of the hash, but the position comes from the low bits, so
    // the hash is worked out again.
    size_t slot = HashOf(Set(set)) & mask;
    while (slots_[slot] != kEmptySlot) slot = (slot + 1) & mask;
    slots_[slot] = value;
  }
}

uint32_t WordSets::Add(const std::vector<std::string>& words,
                       const std::vector<uint8_t>& written) {
  if (words.empty()) return kNoSet;
  scratch_.clear();
  for (size_t i = 0; i < words.size(); ++i) {
    scratch_.push_back(WordNumber(words[i], written[i]));
  }
  return AddScratch();
}

uint32_t WordSets::Add(std::span<const DishWord> words) {
  if (words.empty()) return kNoSet;
  scratch_.clear();
  for (const DishWord& word : words) {
    if (word.number == kUnnumbered) {
      scratch_.push_back(WordNumber(word.text, word.written));
      continue;
    }
    if (word.number >= of_reader_number_.size()) {
      of_reader_number_.resize(word.number + 1, kNoSet);
    }
    uint32_t& number = of_reader_number_[word.number];
    // Reader numbers stand for words as written, so BERRY and BERRIES have two but share one
    // number here. The 0 is raised on the next line.
    if (number == kNoSet) number = WordNumber(word.text, 0);
    written_[number] = std::max(written_[number], word.written);
    scratch_.push_back(number);
  }
  return AddScratch();
}

// The set of the word numbers in scratch_.
uint32_t WordSets::AddScratch() {
  std::sort(scratch_.begin(), scratch_.end());
  // Growing moves the slots, so it comes before the search. With 1024 slots, the 513th set brings
  // 2048.
  if ((set_count() + 1) * 2 > slots_.size()) Grow();
  const uint64_t hash = HashOf(scratch_);
  const size_t slot = SlotOf(scratch_, hash);
  if (slots_[slot] != kEmptySlot) return static_cast<uint32_t>(slots_[slot]);
  const uint32_t number = set_count();
  // This may move the array, so spans from Set() do not outlast an Add.
  members_.insert(members_.end(), scratch_.begin(), scratch_.end());
  starts_.push_back(static_cast<uint32_t>(members_.size()));
  slots_[slot] = SlotValue(hash, number);
  return number;
}

// The slot of the set with these words, or the empty slot where it would
// go.
size_t WordSets::SlotOf(std::span<const uint32_t> sorted, uint64_t hash) const {
  const size_t mask = slots_.size() - 1;
  const uint64_t high = SlotValue(hash, 0);
  size_t slot = hash & mask;
  for (; slots_[slot] != kEmptySlot; slot = (slot + 1) & mask) {
    // Equal high halves may still be different sets, so the words decide.
    if (SlotValue(slots_[slot], 0) != high) continue;
    std::span<const uint32_t> set = Set(static_cast<uint32_t>(slots_[slot]));
    if (std::equal(set.begin(), set.end(), sorted.begin(), sorted.end())) {
      break;
    }
  }
  return slot;
}

uint32_t WordSets::Find(std::span<const uint32_t> sorted) const {
  if (slots_.empty()) return kNoSet;
  const uint64_t value = slots_[SlotOf(sorted, HashOf(sorted))];
  return value == kEmptySlot ? kNoSet : static_cast<uint32_t>(value);
}

void WordSets::EndAdding() {
  members_.shrink_to_fit();
  starts_.shrink_to_fit();
}

}  // namespace dupfind
