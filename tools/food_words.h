// The vocabulary of generated titles. Templates use {A} adjective, {M} main
// ingredient, {D} dish, {E} extra ("with {E}"), {1} a digit 1-9 and {2} a
// number 2-12; ExpandTemplate fills them in.
#ifndef TOOLS_FOOD_WORDS_H_
#define TOOLS_FOOD_WORDS_H_

#include <string>
#include <string_view>
#include <vector>

#include "tools/random_source.h"

namespace tools {

using WordList = std::vector<std::string_view>;

// Letters and single spaces only, so plain titles need no filtering.
const WordList& Adjectives();
const WordList& MainIngredients();
const WordList& Dishes();
const WordList& Extras();

// Templates for titles with a quirk each.
const WordList& JoinedForms();    // " & ", " and ", " AND " between words
const WordList& TildeForms();     // "Bean~ Bacon and Ham Soup"
const WordList& NumberedForms();  // "123 Cake #1", "1-2-3 Cake 1"
const WordList& SpecialForms();   // _ { } " ! # and friends
const WordList& AccentedForms();  // code page 437 letters above 127

// Fragments left behind in a field after a longer text was shortened; each
// begins with a non-space byte.
const WordList& LeftoverTails();

std::string ExpandTemplate(std::string_view form, RandomSource* random);

}  // namespace tools

#endif  // TOOLS_FOOD_WORDS_H_
