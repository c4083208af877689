// The words of a recipe title that name its dish, for the similar-titles
// report: what is left once case, punctuation, "&"/"and", numbering, filler
// words ("Easy", "Mom's") and plural endings are taken away. Two titles of
// the same dish come out with the same words, in whatever order they stood.
#ifndef DUPFIND_SIMILAR_WORDS_H_
#define DUPFIND_SIMILAR_WORDS_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dupfind/similar_word_facts.h"
#include "dupfind/word_table.h"

namespace dupfind {

// One dish word of a title.
struct DishWord {
  std::string_view text;  // upper case, singular
  uint8_t written;        // its letters as the title wrote it, at most 255
  // The reader's number for the word as written, the same in every title;
  // kUnnumbered for a word past those it keeps.
  uint32_t number;
};

inline constexpr uint32_t kUnnumbered = UINT32_MAX;

// Reads title after title, working out what each distinct word is only
// the first time it is seen: a collection repeats its few words in many
// titles.
class DishWordReader {
 public:
  // The dish words of `title` in title order, valid until the next call;
  // none for a title that names no dish ("Easy #2", "").
  std::span<const DishWord> Read(std::string_view title);

 private:
  // One word of the title as it was split, with what stood around it.
  struct TitleWord {
    uint32_t begin;  // its letters in upper_
    uint32_t size;
    uint32_t facts;  // in facts_, or (kUnkept | n) in unkept_
    uint8_t kind;
    uint8_t pair_starts;
    uint8_t pair_ends;
    bool numbering;
    bool dropped_alone;  // a joining or filler word
    bool after_hash;     // "#2"
    bool in_brackets;    // "(2)"
    bool dropped;
  };
  static constexpr uint32_t kUnkept = 1u << 31;

  size_t Split(std::string_view title);
  void LookUp(TitleWord& word);
  const WordFacts& FactsAt(uint32_t facts) const;
  static void DropNumbering(std::vector<TitleWord>& words, size_t count);
  static void DropFillerAndJoins(std::vector<TitleWord>& words, size_t count);

  WordTable known_;  // the words as written; their numbers index facts_
  std::vector<WordFacts> facts_;
  std::vector<WordFacts> unkept_;  // this title's words past kMostKnownWords
  std::string upper_;              // the title's words, upper case, in a row
  std::vector<TitleWord> split_;
  std::vector<DishWord> dish_;
};

// Fills *words with the dish words of `title`, upper case, singular, in
// title order; none for a title that names no dish ("Easy #2", ""). When
// `written` is given, it gets each word's length as the title wrote it
// (at most 255). The strings of *words keep their room from call to call,
// so a loop over every title does not allocate per title.
void DishWords(std::string_view title, std::vector<std::string>* words,
               std::vector<uint8_t>* written = nullptr);

}  // namespace dupfind

#endif  // DUPFIND_SIMILAR_WORDS_H_
