// Numbers for words: each distinct word gets the next number the first
// time it is seen. Open addressing over a table at most half full, with a
// short hash, as the words of titles are looked up many times each and a
// collection holds few of them.
#ifndef DUPFIND_WORD_TABLE_H_
#define DUPFIND_WORD_TABLE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dupfind {

class WordTable {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // The number of `word`, or kNone.
  uint32_t Find(std::string_view word) const;
  // The number of `word`, given it the first time.
  uint32_t Number(std::string_view word);

  uint32_t size() const { return static_cast<uint32_t>(words_.size()); }
  const std::string& Word(uint32_t number) const { return words_[number]; }
  const std::vector<std::string>& words() const { return words_; }

 private:
  static uint64_t Hash(std::string_view word);
  size_t SlotOf(std::string_view word, uint64_t hash) const;
  void Grow();

  std::vector<std::string> words_;
  std::vector<uint32_t> slots_;  // word numbers, kNone for an empty slot
};

}  // namespace dupfind

#endif  // DUPFIND_WORD_TABLE_H_
