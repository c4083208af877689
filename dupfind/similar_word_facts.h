// What one word of a title is to the similar-titles report, whatever title
// it stands in: what the tables of filler, joining and numbering words say
// of it, whether it is dropped wherever it stands, and its singular. A
// collection holds few distinct words, so these are worked out once each.
#ifndef DUPFIND_SIMILAR_WORD_FACTS_H_
#define DUPFIND_SIMILAR_WORD_FACTS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace dupfind {

// What a word of the tables is.
enum WordKind : uint8_t {
  kFiller = 1,
  kJoining = 2,
  kRoman = 4,
  kNumberWord = 8,
  kPairStart = 16,  // the first word of a filler pair ("OLD" of "Old Time")
};

struct WordFacts {
  uint8_t kind = 0;
  // A joining or filler word, a slip of one, or a plural of one.
  bool dropped = false;
  // All digits once singular, or a Roman number: a version, where it
  // stands as one.
  bool numbering = false;
  // Filler pairs (bit p for pair p) this word starts and ends: a word that
  // starts one, followed by one that ends it, is dropped with it.
  uint8_t pair_starts = 0;
  uint8_t pair_ends = 0;
  std::string singular;
};

// The facts of `word`, upper case as the title wrote it.
WordFacts FactsOfWord(std::string_view word);

// The singular a plural word shares with its singular: "COOKIES" and
// "COOKIE" both become "COOKY", "TOMATOES" "TOMATO", "DISHES" "DISH".
// Only the two forms need to agree, not the spelling.
void SingularInPlace(std::string* word);

// True for the words the filler table holds ("EASY", "MOMS", "BEST"), and
// for a word of six letters or more one slip away from one ("CLASIC").
bool IsFillerWord(std::string_view word);

}  // namespace dupfind

#endif  // DUPFIND_SIMILAR_WORD_FACTS_H_
