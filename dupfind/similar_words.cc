#include "dupfind/similar_words.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "dupfind/similar_slips.h"

namespace dupfind {
namespace {

// Words that praise or place a recipe without naming its dish: "Mom's Best
// Easy Apple Pie" is an apple pie. Kept without apostrophes, as the words
// are compared once they are dropped. A word here never keeps two titles
// apart, so a word that could name a dish or an ingredient has no place.
constexpr std::array<std::string_view, 52> kFillerWords = {
    "AMAZING", "AUTHENTIC",    "AWESOME",     "BASIC",     "BEST",
    "CLASSIC", "DELICIOUS",    "EASIEST",     "EASY",      "FABULOUS",
    "FAMOUS",  "FAST",         "FAVORITE",    "FAVOURITE", "FOOLPROOF",
    "GOURMET", "GRAMMAS",      "GRANDMA",     "GRANDMAS",  "GRANDMOTHERS",
    "GRANNYS", "GREAT",        "HOMEMADE",    "HOMESTYLE", "MOM",
    "MOMMAS",  "MOMS",         "MOTHERS",     "MY",        "NANAS",
    "NOFAIL",  "OLDFASHIONED", "OLDTIME",     "ORIGINAL",  "OUR",
    "PERFECT", "QUICK",        "QUICKEST",    "REALLY",    "RECIPE",
    "SIMPLE",  "SIMPLEST",     "SIMPLY",      "SPECIAL",   "SPEEDY",
    "SUPER",   "TASTY",        "TRADITIONAL", "ULTIMATE",  "VERSION",
    "VERY",    "WONDERFUL",
};

// Filler that is written as two words: "Old-Fashioned", "Home Made".
struct FillerPair {
  std::string_view first;
  std::string_view second;
};
constexpr std::array<FillerPair, 5> kFillerPairs = {{
    {"OLD", "FASHIONED"},
    {"OLD", "TIME"},
    {"HOME", "MADE"},
    {"HOME", "STYLE"},
    {"NO", "FAIL"},
}};

// Words that join the dish words: "Apple and Rhubarb Crisp" and
// "Rhubarb-Apple Crisp" name one dish; "&" reads as AND.
constexpr std::array<std::string_view, 11> kJoiningWords = {
    "A", "AN", "AND", "FOR", "IN", "N", "OF", "ON", "THE", "W", "WITH",
};

// The words that number a recipe's versions when they stand last, after
// "#" or "No.", or in brackets.
constexpr std::array<std::string_view, 12> kRomanNumbers = {
    "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII",
};

constexpr std::array<std::string_view, 3> kNumberWords = {"NO", "NUMBER",
                                                          "NUM"};

template <size_t N>
bool InTable(const std::array<std::string_view, N>& table,
             std::string_view word) {
  return std::find(table.begin(), table.end(), word) != table.end();
}

bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

bool IsWordCharacter(unsigned char c) {
  return IsLetter(c) || (c >= '0' && c <= '9');
}

bool AllDigits(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
}

bool IsNumbering(std::string_view word) {
  return AllDigits(word) || InTable(kRomanNumbers, word);
}

bool EndsWith(const std::string& word, std::string_view end) {
  return word.size() >= end.size() &&
         word.compare(word.size() - end.size(), end.size(), end) == 0;
}

// One word of the title as it was split, with what stood before it.
struct TitleWord {
  std::string text;
  bool after_hash = false;   // "#2"
  bool in_brackets = false;  // "(2)"
  bool dropped = false;
};

// The title's words in upper case. An apostrophe inside a word joins its
// two halves ("Mom's" is MOMS); every other character that is not a letter
// or a digit parts words, and "&" is the word AND.
size_t SplitWords(std::string_view title, std::vector<TitleWord>* words) {
  size_t count = 0;
  bool in_word = false;
  bool hash = false;
  int depth = 0;
  auto start_word = [&]() -> TitleWord& {
    if (count == words->size()) words->emplace_back();
    TitleWord& word = (*words)[count++];
    word.text.clear();
    word.after_hash = hash;
    word.in_brackets = depth > 0;
    word.dropped = false;
    hash = false;
    return word;
  };
  for (size_t i = 0; i < title.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(title[i]);
    if (IsWordCharacter(c)) {
      if (!in_word) start_word();
      in_word = true;
      (*words)[count - 1].text +=
          static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      continue;
    }
    const bool inner_apostrophe =
        (c == '\'' || c == '`') && in_word && i + 1 < title.size() &&
        IsLetter(static_cast<unsigned char>(title[i + 1]));
    if (inner_apostrophe) continue;
    in_word = false;
    if (c == '#') hash = true;
    if (c == '(' || c == '[') ++depth;
    if ((c == ')' || c == ']') && depth > 0) --depth;
    if (c == '&') start_word().text = "AND";
  }
  return count;
}

// Numbering says which version of a recipe this is, not which dish.
void DropNumbering(std::vector<TitleWord>& words, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    TitleWord& word = words[i];
    if (!IsNumbering(word.text)) continue;
    const bool after_number_word =
        i > 0 && InTable(kNumberWords, words[i - 1].text);
    if (word.after_hash || word.in_brackets || after_number_word) {
      word.dropped = true;
      if (after_number_word) words[i - 1].dropped = true;
    }
  }
  // Trailing numbers ("Chili 2", "Chili II") and what numbering is left
  // at the end once filler is passed over ("Chili 2 Recipe").
  for (size_t i = count; i-- > 0;) {
    TitleWord& word = words[i];
    if (word.dropped || IsFillerWord(word.text)) continue;
    if (!IsNumbering(word.text)) break;
    word.dropped = true;
  }
}

void DropFillerAndJoins(std::vector<TitleWord>& words, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    TitleWord& word = words[i];
    if (i + 1 < count) {
      for (const FillerPair& pair : kFillerPairs) {
        const std::string& second = words[i + 1].text;
        const bool second_matches =
            second == pair.second || (second.size() >= kShortestSlipWord &&
                                      IsOneSlip(second, pair.second));
        if (word.text == pair.first && second_matches) {
          word.dropped = true;
          words[i + 1].dropped = true;
        }
      }
    }
    if (IsFillerWord(word.text) || InTable(kJoiningWords, word.text)) {
      word.dropped = true;
    }
  }
}

}  // namespace

bool IsFillerWord(std::string_view word) {
  if (InTable(kFillerWords, word)) return true;
  if (word.size() < kShortestSlipWord) return false;
  return std::any_of(kFillerWords.begin(), kFillerWords.end(),
                     [&](std::string_view filler) {
                       return filler.size() + 1 >= kShortestSlipWord &&
                              IsOneSlip(word, filler);
                     });
}

void SingularInPlace(std::string* word) {
  std::string& w = *word;
  if (w.size() < 4 || AllDigits(w)) return;
  if (w.back() == 'S' && !EndsWith(w, "SS") && !EndsWith(w, "US") &&
      !EndsWith(w, "IS")) {
    w.pop_back();
  }
  if (w.size() < 4) return;
  // The endings a plural leaves behind its "S": BERRIE(S), FRIE(S), TOMATOE(S),
  // PEACHE(S), DISHE(S), BOXE(S), GLASSE(S), LOAVE(S). The singular gets
  // the same treatment, so both forms agree.
  if (EndsWith(w, "IE") && w.size() >= 4) {
    w.replace(w.size() - 2, 2, "Y");
  } else if (EndsWith(w, "OE") || EndsWith(w, "XE") || EndsWith(w, "CHE") ||
             EndsWith(w, "SHE") || EndsWith(w, "SSE")) {
    w.pop_back();
  } else if (EndsWith(w, "VE") && w.size() >= 5) {
    w.replace(w.size() - 2, 2, "F");
  }
}

void DishWords(std::string_view title, std::vector<std::string>* words,
               std::vector<uint8_t>* written) {
  static std::vector<TitleWord> split;
  const size_t count = SplitWords(title, &split);
  DropNumbering(split, count);
  DropFillerAndJoins(split, count);
  size_t kept = 0;
  if (written != nullptr) written->clear();
  for (size_t i = 0; i < count; ++i) {
    if (split[i].dropped) continue;
    if (kept == words->size()) words->emplace_back();
    std::string& word = (*words)[kept++];
    word = split[i].text;
    SingularInPlace(&word);
    // A plural filler word ("FAVORITES") is dropped in its singular.
    if (IsFillerWord(word)) {
      --kept;
    } else if (written != nullptr) {
      written->push_back(
          static_cast<uint8_t>(std::min<size_t>(split[i].text.size(), 255)));
    }
  }
  words->resize(kept);
}

}  // namespace dupfind
