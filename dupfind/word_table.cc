/*
 * Numbers words by their position in words_, while slots_ holds those numbers at hashed places, so
 * a lookup compares few strings.
 */
#include "dupfind/word_table.h"

#include <algorithm>

namespace dupfind {

// FNV-1a: words are short, and a long hash costs more than it saves.
uint64_t WordTable::Hash(std::string_view word) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (char c : word) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
  }
  return hash ^ (hash >> 32);
}

// Needs a table whose size is a power of two, for the mask, and at least one empty slot, or the
// search for an absent word would never end.
size_t WordTable::SlotOf(std::string_view word, uint64_t hash) const {
  const size_t mask = slots_.size() - 1;
  size_t slot = hash & mask;
  while (slots_[slot] != kNone && words_[slots_[slot]] != word) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

void WordTable::Grow() {
  slots_.assign(std::max<size_t>(256, slots_.size() * 2), kNone);
  const size_t mask = slots_.size() - 1;
  for (uint32_t number = 0; number < words_.size(); ++number) {
    size_t slot = Hash(words_[number]) & mask;
    while (slots_[slot] != kNone) slot = (slot + 1) & mask;
    slots_[slot] = number;
  }
}

uint32_t WordTable::Find(std::string_view word) const {
  if (slots_.empty()) return kNone;
  return slots_[SlotOf(word, Hash(word))];
}

uint32_t WordTable::Number(std::string_view word) {
  // Grows before the search, since growing moves the slots. With 256 slots the 128th word still
  // fits (256 > 256 is false); the next call grows to 512.
  if ((words_.size() + 1) * 2 > slots_.size()) Grow();
  const size_t slot = SlotOf(word, Hash(word));
  if (slots_[slot] != kNone) return slots_[slot];
  const uint32_t number = static_cast<uint32_t>(words_.size());
  words_.emplace_back(word);
  slots_[slot] = number;
  return number;
}

}  // namespace dupfind
