// The words of a recipe title that name its dish, for the similar-titles
// report: what is left once case, punctuation, "&"/"and", numbering, filler
// words ("Easy", "Mom's") and plural endings are taken away. Two titles of
// the same dish come out with the same words, in whatever order they stood.
#ifndef DUPFIND_SIMILAR_WORDS_H_
#define DUPFIND_SIMILAR_WORDS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dupfind {

// Fills *words with the dish words of `title`, upper case, singular, in
// title order; none for a title that names no dish ("Easy #2", ""). When
// `written` is given, it gets each word's length as the title wrote it
// (at most 255). The strings of *words keep their room from call to call,
// so a loop over every title does not allocate per title.
void DishWords(std::string_view title, std::vector<std::string>* words,
               std::vector<uint8_t>* written = nullptr);

// The singular a plural word shares with its singular: "COOKIES" and
// "COOKIE" both become "COOKY", "TOMATOES" "TOMATO", "DISHES" "DISH".
// Only the two forms need to agree, not the spelling.
void SingularInPlace(std::string* word);

// True for the words the filler table holds ("EASY", "MOMS", "BEST"), and
// for a word of six letters or more one slip away from one ("CLASIC").
bool IsFillerWord(std::string_view word);

}  // namespace dupfind

#endif  // DUPFIND_SIMILAR_WORDS_H_
