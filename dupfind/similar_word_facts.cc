#include "dupfind/similar_word_facts.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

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

bool AllDigits(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
}

bool EndsWith(const std::string& word, std::string_view end) {
  return word.size() >= end.size() &&
         word.compare(word.size() - end.size(), end.size(), end) == 0;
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

WordFacts FactsOfWord(std::string_view word) {
  WordFacts facts;
  facts.kind = KindOf(word);
  facts.singular.assign(word);
  SingularInPlace(&facts.singular);
  const std::string& singular = facts.singular;
  facts.dropped = (facts.kind & (kJoining | kFiller)) != 0 ||
                  SlipOfFiller(word) ||
                  (singular != word && IsFillerWord(singular));
  facts.numbering = AllDigits(singular) || (facts.kind & kRoman) != 0;
  for (size_t p = 0; p < kFillerPairs.size(); ++p) {
    const FillerPair& pair = kFillerPairs[p];
    if ((facts.kind & kPairStart) != 0 && singular == pair.first) {
      facts.pair_starts |= static_cast<uint8_t>(1 << p);
    }
    // The second word may hold a slip: "Old-Fashoined".
    if (singular == pair.second || (singular.size() >= kShortestSlipWord &&
                                    IsOneSlip(singular, pair.second))) {
      facts.pair_ends |= static_cast<uint8_t>(1 << p);
    }
  }
  return facts;
}

}  // namespace dupfind
