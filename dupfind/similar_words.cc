#include "dupfind/similar_words.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "dupfind/similar_slips.h"
#include "dupfind/word_table.h"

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

// What a word of the tables is; one lookup per word of a title.
enum WordKind : uint8_t {
  kFiller = 1,
  kJoining = 2,
  kRoman = 4,
  kNumberWord = 8,
  kPairStart = 16,  // the first word of a filler pair
};

// Most words of a title are in no table: a word whose length and first
// letter no table word has is passed by without a lookup.
constexpr size_t kLongestTableWord = 15;

struct KindTable {
  std::unordered_map<std::string_view, uint8_t> kinds;
  bool may_hold[kLongestTableWord + 1][256] = {};
  // The filler words by length, for the slip test.
  std::vector<std::string_view> fillers_of_length[kLongestTableWord + 2];

  KindTable() {
    auto add = [&](std::string_view w, uint8_t kind) {
      kinds[w] |= kind;
      may_hold[w.size()][static_cast<unsigned char>(w[0])] = true;
    };
    for (std::string_view w : kFillerWords) {
      add(w, kFiller);
      fillers_of_length[w.size()].push_back(w);
    }
    for (std::string_view w : kJoiningWords) add(w, kJoining);
    for (std::string_view w : kRomanNumbers) add(w, kRoman);
    for (std::string_view w : kNumberWords) add(w, kNumberWord);
    for (const FillerPair& pair : kFillerPairs) add(pair.first, kPairStart);
  }
};

const KindTable& Table() {
  static const KindTable table;
  return table;
}

uint8_t KindOf(std::string_view word) {
  const KindTable& table = Table();
  if (word.empty() || word.size() > kLongestTableWord ||
      !table.may_hold[word.size()][static_cast<unsigned char>(word[0])]) {
    return 0;
  }
  const auto found = table.kinds.find(word);
  return found == table.kinds.end() ? 0 : found->second;
}

// A word of six letters or more one slip from a filler word ("CLASIC").
bool SlipOfFiller(std::string_view word) {
  if (word.size() < kShortestSlipWord || word.size() > kLongestTableWord + 1) {
    return false;
  }
  const KindTable& table = Table();
  for (size_t length = word.size() - 1; length <= word.size() + 1; ++length) {
    if (length > kLongestTableWord) break;
    for (std::string_view filler : table.fillers_of_length[length]) {
      // A slip keeps one of the first two letters in its place.
      const bool near_start =
          word[0] == filler[0] || word[1] == filler[0] || word[0] == filler[1];
      if (near_start && IsOneSlip(word, filler)) return true;
    }
  }
  return false;
}

// What a word is whatever title it stands in: its kind in the tables,
// whether it is dropped wherever it stands (a joining word, a filler word,
// a slip of one, or a plural of one) and its singular.
struct WordFacts {
  uint8_t kind = 0;
  bool dropped = false;
  std::string singular;
};

WordFacts FactsFor(const std::string& word);

// The facts of each word once. The words of a collection are few beside
// its titles; past kMostKnownWords (a collection of odd words) they are
// worked out each time, so the memory stays bounded.
const WordFacts& FactsOf(const std::string& word) {
  constexpr size_t kMostKnownWords = 1 << 16;
  static WordTable known;
  static std::vector<WordFacts> facts;
  static WordFacts unkept;
  const uint32_t number = known.Find(word);
  if (number != WordTable::kNone) return facts[number];
  if (known.size() >= kMostKnownWords) {
    unkept = FactsFor(word);
    return unkept;
  }
  known.Number(word);
  facts.push_back(FactsFor(word));
  return facts.back();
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

bool EndsWith(const std::string& word, std::string_view end) {
  return word.size() >= end.size() &&
         word.compare(word.size() - end.size(), end.size(), end) == 0;
}

// One word of the title as it was split, with what stood before it.
struct TitleWord {
  std::string text;            // upper case; once looked up, its singular
  uint8_t kind = 0;            // what the tables say of it
  uint8_t written = 0;         // its letters in the title, at most 255
  bool dropped_alone = false;  // a joining or filler word
  bool after_hash = false;     // "#2"
  bool in_brackets = false;    // "(2)"
  bool dropped = false;
};

bool IsNumbering(const TitleWord& word) {
  return AllDigits(word.text) || (word.kind & kRoman) != 0;
}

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
      // The run of word characters at once.
      size_t end = i + 1;
      while (end < title.size() &&
             IsWordCharacter(static_cast<unsigned char>(title[end]))) {
        ++end;
      }
      std::string& text = (*words)[count - 1].text;
      const size_t from = text.size();
      text.append(title.data() + i, end - i);
      for (size_t k = from; k < text.size(); ++k) {
        if (text[k] >= 'a' && text[k] <= 'z') text[k] -= 32;
      }
      i = end - 1;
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
    if (!IsNumbering(word)) continue;
    const bool after_number_word =
        i > 0 && (words[i - 1].kind & kNumberWord) != 0;
    if (word.after_hash || word.in_brackets || after_number_word) {
      word.dropped = true;
      if (after_number_word) words[i - 1].dropped = true;
    }
  }
  // Trailing numbers ("Chili 2", "Chili II") and what numbering is left
  // at the end once filler is passed over ("Chili 2 Recipe").
  for (size_t i = count; i-- > 0;) {
    TitleWord& word = words[i];
    if (word.dropped || (word.kind & kFiller) != 0) continue;
    if (!IsNumbering(word)) break;
    word.dropped = true;
  }
}

void DropFillerAndJoins(std::vector<TitleWord>& words, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    TitleWord& word = words[i];
    if (i + 1 < count && (word.kind & kPairStart) != 0) {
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
    if (word.dropped_alone) {
      word.dropped = true;
    }
  }
}

}  // namespace

bool IsFillerWord(std::string_view word) {
  return (KindOf(word) & kFiller) != 0 || SlipOfFiller(word);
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

namespace {

WordFacts FactsFor(const std::string& word) {
  WordFacts facts;
  facts.kind = KindOf(word);
  facts.singular = word;
  SingularInPlace(&facts.singular);
  facts.dropped = (facts.kind & (kJoining | kFiller)) != 0 ||
                  SlipOfFiller(word) ||
                  (facts.singular != word && IsFillerWord(facts.singular));
  return facts;
}

}  // namespace

void DishWords(std::string_view title, std::vector<std::string>* words,
               std::vector<uint8_t>* written) {
  static std::vector<TitleWord> split;
  const size_t count = SplitWords(title, &split);
  for (size_t i = 0; i < count; ++i) {
    TitleWord& word = split[i];
    const WordFacts& facts = FactsOf(word.text);
    word.kind = facts.kind;
    word.dropped_alone = facts.dropped;
    word.written =
        static_cast<uint8_t>(std::min<size_t>(word.text.size(), 255));
    // Numbering and the filler pairs are the same words in the singular.
    word.text = facts.singular;
  }
  DropNumbering(split, count);
  DropFillerAndJoins(split, count);
  size_t kept = 0;
  if (written != nullptr) written->clear();
  for (size_t i = 0; i < count; ++i) {
    if (split[i].dropped) continue;
    if (kept == words->size()) words->emplace_back();
    (*words)[kept++] = split[i].text;
    if (written != nullptr) written->push_back(split[i].written);
  }
  words->resize(kept);
}

}  // namespace dupfind
