#include "dupfind/similar_words.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace dupfind {
namespace {

// A collection of odd words could hold millions; past this many the facts
// of a new word are worked out each time, so the memory stays bounded.
constexpr uint32_t kMostKnownWords = 1 << 16;

// What each byte is to the splitting, and its upper case (a to z only).
enum ByteClass : uint8_t { kOther, kLetter, kDigit };

struct ByteTable {
  std::array<uint8_t, 256> classes{};
  std::array<char, 256> upper{};

  constexpr ByteTable() {
    for (int c = 0; c < 256; ++c) {
      const bool letter =
          (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
      classes[c] = letter ? kLetter : (c >= '0' && c <= '9') ? kDigit : kOther;
      upper[c] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
  }
};

constexpr ByteTable kBytes;

uint8_t ClassOf(char c) {
  return kBytes.classes[static_cast<unsigned char>(c)];
}

}  // namespace

// The title's words in upper case. An apostrophe inside a word joins its
// two halves ("Mom's" is MOMS); every other character that is not a letter
// or a digit parts words, and "&" is the word AND.
size_t DishWordReader::Split(std::string_view title) {
  // Room for every byte, and for "AND" in place of each "&": the letters
  // are then written without a test of the room each time.
  if (upper_.size() < title.size() * 3) upper_.resize(title.size() * 3);
  char* const upper = upper_.data();
  uint32_t used = 0;
  size_t count = 0;
  bool in_word = false;
  bool hash = false;
  int depth = 0;
  auto start_word = [&]() -> TitleWord& {
    if (count == split_.size()) split_.emplace_back();
    TitleWord& word = split_[count++];
    word.begin = used;
    word.size = 0;
    word.after_hash = hash;
    word.in_brackets = depth > 0;
    word.dropped = false;
    hash = false;
    return word;
  };
  for (size_t i = 0; i < title.size(); ++i) {
    const char c = title[i];
    if (ClassOf(c) != kOther) {
      if (!in_word) start_word();
      in_word = true;
      // The run of word characters at once.
      const uint32_t from = used;
      for (; i < title.size() && ClassOf(title[i]) != kOther; ++i) {
        upper[used++] = kBytes.upper[static_cast<unsigned char>(title[i])];
      }
      split_[count - 1].size += used - from;
      --i;
      continue;
    }
    const bool inner_apostrophe = (c == '\'' || c == '`') && in_word &&
                                  i + 1 < title.size() &&
                                  ClassOf(title[i + 1]) == kLetter;
    if (inner_apostrophe) continue;
    in_word = false;
    if (c == '#') hash = true;
    if (c == '(' || c == '[') ++depth;
    if ((c == ')' || c == ']') && depth > 0) --depth;
    if (c == '&') {
      start_word().size = 3;
      std::memcpy(upper + used, "AND", 3);
      used += 3;
    }
  }
  return count;
}

const WordFacts& DishWordReader::FactsAt(uint32_t facts) const {
  return (facts & kUnkept) != 0 ? unkept_[facts & ~kUnkept] : facts_[facts];
}

void DishWordReader::LookUp(TitleWord& word) {
  const std::string_view text(upper_.data() + word.begin, word.size);
  uint32_t facts = known_.Find(text);
  if (facts == WordTable::kNone) {
    if (known_.size() < kMostKnownWords) {
      facts = known_.Number(text);
      facts_.push_back(FactsOfWord(text));
    } else {
      facts = kUnkept | static_cast<uint32_t>(unkept_.size());
      unkept_.push_back(FactsOfWord(text));
    }
  }
  const WordFacts& f = FactsAt(facts);
  word.facts = facts;
  word.kind = f.kind;
  word.pair_starts = f.pair_starts;
  word.pair_ends = f.pair_ends;
  word.numbering = f.numbering;
  word.dropped_alone = f.dropped;
}

// Numbering says which version of a recipe this is, not which dish.
void DishWordReader::DropNumbering(std::vector<TitleWord>& words,
                                   size_t count) {
  for (size_t i = 0; i < count; ++i) {
    TitleWord& word = words[i];
    if (!word.numbering) continue;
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
    if (!word.numbering) break;
    word.dropped = true;
  }
}

// Filler written as two words ("Old-Fashioned", "Home Made") goes with
// both; joining and filler words go wherever they stand.
void DishWordReader::DropFillerAndJoins(std::vector<TitleWord>& words,
                                        size_t count) {
  for (size_t i = 0; i < count; ++i) {
    TitleWord& word = words[i];
    if (i + 1 < count && (word.pair_starts & words[i + 1].pair_ends) != 0) {
      word.dropped = true;
      words[i + 1].dropped = true;
    }
    if (word.dropped_alone) word.dropped = true;
  }
}

std::span<const DishWord> DishWordReader::Read(std::string_view title) {
  unkept_.clear();
  const size_t count = Split(title);
  for (size_t i = 0; i < count; ++i) LookUp(split_[i]);
  DropNumbering(split_, count);
  DropFillerAndJoins(split_, count);
  dish_.clear();
  for (size_t i = 0; i < count; ++i) {
    const TitleWord& word = split_[i];
    if (word.dropped) continue;
    dish_.push_back({FactsAt(word.facts).singular,
                     static_cast<uint8_t>(std::min<uint32_t>(word.size, 255)),
                     (word.facts & kUnkept) != 0 ? kUnnumbered : word.facts});
  }
  return dish_;
}

void DishWords(std::string_view title, std::vector<std::string>* words,
               std::vector<uint8_t>* written) {
  static DishWordReader reader;
  const std::span<const DishWord> dish = reader.Read(title);
  if (written != nullptr) written->clear();
  for (size_t i = 0; i < dish.size(); ++i) {
    if (i == words->size()) words->emplace_back();
    (*words)[i].assign(dish[i].text);
    if (written != nullptr) written->push_back(dish[i].written);
  }
  words->resize(dish.size());
}

}  // namespace dupfind
