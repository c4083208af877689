// mm-similar-eval: how well TWNL's similar-titles rules find the forms of
// one dish and keep different dishes apart. Original titles come from the
// generator's title maker; each gets one variant of a kind a collection
// holds (case, punctuation, "&"/"and", word order, plural, numbering,
// filler word, one typing slip), and some get a "near miss" that names
// another dish (a dish or ingredient word changed or added). All of them
// go through the same words, join and groups as a TWNL run, and the
// figures say which variant pairs ended in one group and how many of the
// reported pairs name different dishes.
//
// A title's dish, for the figures, is its original in lower case without
// the filler words; titles of equal dishes may rightly be grouped.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dupfind/similar_groups.h"
#include "dupfind/similar_join.h"
#include "dupfind/similar_option.h"
#include "dupfind/similar_sets.h"
#include "dupfind/similar_slips.h"
#include "dupfind/similar_words.h"
#include "tools/food_words.h"
#include "tools/random_source.h"
#include "tools/title_maker.h"

namespace {

using tools::RandomSource;

enum Kind {
  kCase,
  kPunctuation,
  kAnd,
  kOrder,
  kPlural,
  kNumbering,
  kFiller,
  kSlip,
  kKinds
};
constexpr const char* kKindNames[kKinds] = {
    "case",   "punctuation", "& / and", "word order",
    "plural", "numbering",   "filler",  "typing slip"};

std::vector<std::string> Split(const std::string& title) {
  std::vector<std::string> words;
  std::string word;
  for (char c : title) {
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

std::string Join(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) {
    if (!text.empty()) text += ' ';
    text += w;
  }
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

// The dish a title names, for the figures: the original's words in lower
// case, filler words left out. `loose` also lets the order of the words,
// a joining "with" or "and" and a plural "s" go: "Tomato Cocktail" and
// "Cocktail with Tomatoes" then name one dish.
std::string Dish(const std::string& original, bool loose) {
  std::string spaced;
  for (size_t i = 0; i < original.size(); ++i) {
    const char c = original[i];
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\'') continue;
    // "#2" anywhere numbers the recipe.
    if (c == '#') {
      while (i + 1 < original.size() && original[i + 1] >= '0' &&
             original[i + 1] <= '9') {
        ++i;
      }
      spaced += ' ';
      continue;
    }
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || u >= 0x80;
    spaced += letter ? c : ' ';
  }
  std::vector<std::string> words = Split(Lower(spaced));
  // Numbering at the end ("II", "2", "No. 3") says which version, not
  // which dish.
  auto numbering = [](const std::string& w) {
    static const char* const kRoman[] = {"i",  "ii", "iii", "iv",
                                         "v",  "vi", "vii", "viii",
                                         "ix", "x",  "xi",  "xii"};
    if (!w.empty() && std::all_of(w.begin(), w.end(), [](char c) {
          return c >= '0' && c <= '9';
        })) {
      return true;
    }
    return std::find(std::begin(kRoman), std::end(kRoman), w) !=
           std::end(kRoman);
  };
  while (!words.empty() && numbering(words.back())) {
    words.pop_back();
    if (!words.empty() && words.back() == "no") words.pop_back();
  }
  std::vector<std::string> kept;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "old" && i + 1 < words.size() &&
        words[i + 1] == "fashioned") {
      ++i;
      continue;
    }
    if (dupfind::IsFillerWord(Upper(words[i]))) continue;
    std::string w = words[i];
    if (loose) {
      if (w == "with" || w == "and") continue;
      std::string upper = Upper(w);
      dupfind::SingularInPlace(&upper);
      w = upper;
    }
    kept.push_back(w);
  }
  if (loose) std::sort(kept.begin(), kept.end());
  return Join(kept);
}

std::string Plural(const std::string& word) {
  auto ends = [&](std::string_view e) {
    return word.size() >= e.size() &&
           Lower(word.substr(word.size() - e.size())) == e;
  };
  if (ends("s")) return word.substr(0, word.size() - 1);
  if (ends("y") && word.size() > 2 &&
      std::string_view("aeiou").find(word[word.size() - 2]) ==
          std::string_view::npos) {
    return word.substr(0, word.size() - 1) + "ies";
  }
  if (ends("ch") || ends("sh") || ends("x") || ends("o") || ends("z")) {
    return word + "es";
  }
  if (ends("f")) return word.substr(0, word.size() - 1) + "ves";
  return word + "s";
}

bool Slip(std::string* title, RandomSource* random) {
  std::vector<std::string> words = Split(*title);
  std::vector<size_t> long_words;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i].size() >= 6) long_words.push_back(i);
  }
  if (long_words.empty()) return false;
  std::string& w = words[long_words[random->Below(
      static_cast<uint32_t>(long_words.size()))]];
  const size_t at = random->Below(static_cast<uint32_t>(w.size()));
  switch (random->Below(4)) {
    case 0:
      w.erase(at, 1);
      break;
    case 1:
      w.insert(at, 1, w[at]);
      break;
    case 2: {
      char c = static_cast<char>('a' + random->Below(26));
      if (Lower(std::string(1, w[at]))[0] == c) c = c == 'z' ? 'a' : c + 1;
      w[at] = at == 0 ? static_cast<char>(c - 32) : c;
      break;
    }
    default: {
      const size_t i = std::min(at, w.size() - 2);
      if (w[i] == w[i + 1]) return false;
      std::swap(w[i], w[i + 1]);
    }
  }
  *title = Join(words);
  return true;
}

// One variant of `original`, or false when the kind has nothing to work
// on in this title.
bool Variant(const std::string& original, Kind kind, RandomSource* random,
             std::string* out) {
  std::string t = original;
  std::vector<std::string> words = Split(t);
  switch (kind) {
    case kCase:
      t = random->Percent(50) ? Upper(t) : Lower(t);
      break;
    case kPunctuation: {
      const uint32_t how = random->Below(5);
      if (how == 0) t += "!";
      if (how == 1) t = "*" + t + "*";
      if (how == 2) t = "\"" + t + "\"";
      if (how == 3) {
        if (words.size() < 2) return false;
        const size_t i = random->Below(static_cast<uint32_t>(words.size() - 1));
        words[i] += "-" + words[i + 1];
        words.erase(words.begin() + static_cast<long>(i) + 1);
        t = Join(words);
      }
      if (how == 4) t += "...";
      break;
    }
    case kAnd: {
      const size_t with = t.find(" with ");
      const size_t amp = t.find(" and ");
      if (amp != std::string::npos) {
        t.replace(amp, 5, " & ");
      } else if (with != std::string::npos) {
        t.replace(with, 6, random->Percent(50) ? " & " : " and ");
      } else if (words.size() >= 3 && words[0] != "Old") {
        // "Apple Rhubarb Crisp" and "Apple and Rhubarb Crisp"
        words[0] += random->Percent(50) ? " &" : " and";
        t = Join(words);
      } else {
        return false;
      }
      break;
    }
    case kOrder:
      if (words.size() < 2) return false;
      // The index form: "Cookies, Chocolate Chip".
      t = words.back() + ",";
      for (size_t i = 0; i + 1 < words.size(); ++i) t += " " + words[i];
      break;
    case kPlural: {
      // The dish word, the last before any "with".
      size_t dish = words.size() - 1;
      for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "with" && i > 0) {
          dish = i - 1;
          break;
        }
      }
      words[dish] = Plural(words[dish]);
      t = Join(words);
      break;
    }
    case kNumbering: {
      static const char* const kNumbers[] = {" #2",  " II",    " 2",
                                             " (2)", " No. 3", " III"};
      t += kNumbers[random->Below(6)];
      break;
    }
    case kFiller: {
      static const char* const kFillers[] = {
          "Easy ",     "Best ",          "Mom's ",     "Quick ",
          "Homemade ", "Old-Fashioned ", "Grandma's ", "Quick and Easy "};
      t = kFillers[random->Below(8)] + t;
      break;
    }
    case kSlip:
      if (!Slip(&t, random)) return false;
      break;
    case kKinds:
      return false;
  }
  if (t.size() > 60) return false;
  *out = t;
  return true;
}

// A title of another dish close to `original`: a dish or ingredient word
// changed, or an ingredient added ("Oatmeal Chocolate Chip Cookies").
std::string NearMiss(const std::string& original, RandomSource* random) {
  std::vector<std::string> words = Split(original);
  switch (random->Below(3)) {
    case 0:
      words.back() = std::string(random->Pick(tools::Dishes()));
      break;
    case 1:
      words.insert(words.begin(),
                   std::string(random->Pick(tools::MainIngredients())));
      break;
    default:
      words.front() = std::string(random->Pick(tools::MainIngredients()));
  }
  return Join(words);
}

struct Title {
  std::string text;
  std::string dish;        // strict
  std::string loose_dish;  // words in any order
};

Title MakeTitle(const std::string& text, const std::string& original) {
  return {text, Dish(original, false), Dish(original, true)};
}

}  // namespace

int main(int argc, char** argv) {
  int originals = 20000;
  int threshold = dupfind::kDefaultSimilarScore;
  uint64_t seed = 7;
  bool quirks = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const long value = std::strtol(argv[i + 1], nullptr, 10);
    if (name == "--originals") originals = static_cast<int>(value);
    if (name == "--score") threshold = static_cast<int>(value);
    if (name == "--seed") seed = static_cast<uint64_t>(value);
    if (name == "--quirks") quirks = value != 0;
  }
  RandomSource random(seed);
  const tools::TitleMaker maker(quirks);
  std::vector<Title> titles;
  // Variant pairs: original title index, variant index, kind.
  struct VariantPair {
    size_t original, variant;
    Kind kind;
  };
  std::vector<VariantPair> variant_pairs;
  int near_misses = 0;
  for (int n = 0; n < originals; ++n) {
    const std::string original = maker.Fresh(&random);
    if (Split(original).empty()) continue;
    const size_t at = titles.size();
    titles.push_back(MakeTitle(original, original));
    const Kind kind = static_cast<Kind>(n % kKinds);
    std::string variant;
    if (Variant(original, kind, &random, &variant)) {
      variant_pairs.push_back({at, titles.size(), kind});
      titles.push_back(MakeTitle(variant, original));
    }
    if (random.Percent(30)) {
      const std::string miss = NearMiss(original, &random);
      if (miss.size() <= 60) {
        titles.push_back(MakeTitle(miss, miss));
        ++near_misses;
      }
    }
  }
  // The work file's order: by title in upper case.
  std::vector<size_t> order(titles.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return Upper(titles[a].text) < Upper(titles[b].text);
  });
  std::vector<size_t> place(titles.size());
  for (size_t i = 0; i < order.size(); ++i) place[order[i]] = i;

  dupfind::WordSets sets;
  std::vector<uint32_t> set_of_title;
  std::vector<std::string> words;
  std::vector<uint8_t> written;
  for (size_t i : order) {
    dupfind::DishWords(titles[i].text, &words, &written);
    set_of_title.push_back(sets.Add(words, written));
  }
  sets.EndAdding();
  const dupfind::SlipNeighbours slips(sets.words(), sets.written());
  const std::vector<dupfind::SimilarPair> pairs =
      dupfind::JoinSimilarSets(sets, slips, threshold);
  const dupfind::SimilarGroups groups =
      dupfind::FormSimilarGroups(set_of_title, sets.set_count(), pairs);

  std::vector<uint32_t> group_of(titles.size(), UINT32_MAX);
  size_t largest = 0;
  long reported = 0, wrong = 0, loose_wrong = 0, inner = 0, inner_wrong = 0;
  std::map<std::string, int> wrong_examples;
  for (uint32_t g = 0; g < groups.group_count(); ++g) {
    const uint32_t begin = groups.starts[g], end = groups.starts[g + 1];
    largest = std::max<size_t>(largest, end - begin);
    const Title& head = titles[order[groups.titles[begin]]];
    for (uint32_t k = begin; k < end; ++k) {
      const Title& member = titles[order[groups.titles[k]]];
      group_of[order[groups.titles[k]]] = g;
      if (k > begin) {
        ++reported;
        loose_wrong += member.loose_dish != head.loose_dish;
        if (member.dish != head.dish) {
          ++wrong;
          if (member.loose_dish != head.loose_dish &&
              wrong_examples.size() < 12) {
            wrong_examples[head.text + "  |  " + member.text] = 1;
          }
        }
      }
      for (uint32_t j = k + 1; j < end; ++j) {
        ++inner;
        inner_wrong +=
            titles[order[groups.titles[j]]].loose_dish != member.loose_dish;
      }
    }
  }
  // The texts each group holds, to tell a variant grouped with a copy of
  // its original (a dish with more titles than one group holds).
  std::map<std::pair<uint32_t, std::string>, int> group_texts;
  for (size_t i = 0; i < titles.size(); ++i) {
    if (group_of[i] != UINT32_MAX)
      group_texts[{group_of[i], titles[i].text}] = 1;
  }
  long found[kKinds] = {}, tried[kKinds] = {};
  long all_found = 0, with_copy = 0;
  std::map<std::string, int> missed_examples;
  for (const VariantPair& p : variant_pairs) {
    ++tried[p.kind];
    const bool same = group_of[p.original] != UINT32_MAX &&
                      group_of[p.original] == group_of[p.variant];
    found[p.kind] += same;
    all_found += same;
    with_copy +=
        same ||
        (group_of[p.variant] != UINT32_MAX &&
         group_texts.count({group_of[p.variant], titles[p.original].text}) > 0);
    if (!same && missed_examples.size() < 12) {
      missed_examples[titles[p.original].text + "  |  " +
                      titles[p.variant].text] = 1;
    }
  }
  std::printf(
      "titles %zu (originals %d, variants %zu, near misses %d), "
      "score %d\n",
      titles.size(), originals, variant_pairs.size(), near_misses, threshold);
  std::printf("recall %.2f %% (%ld of %zu variant pairs in one group)\n",
              100.0 * all_found / std::max<size_t>(1, variant_pairs.size()),
              all_found, variant_pairs.size());
  std::printf("  with its original or a copy of it: %.2f %%\n",
              100.0 * with_copy / std::max<size_t>(1, variant_pairs.size()));
  for (int k = 0; k < kKinds; ++k) {
    std::printf("  %-12s %6.2f %% of %ld\n", kKindNames[k],
                100.0 * found[k] / std::max(1L, tried[k]), tried[k]);
  }
  std::printf("reported pairs %ld, naming different dishes %ld (%.2f %%)\n",
              reported, wrong, 100.0 * wrong / std::max(1L, reported));
  std::printf(
      "  of them with other words, not only in another order: %ld "
      "(%.2f %%)\n",
      loose_wrong, 100.0 * loose_wrong / std::max(1L, reported));
  std::printf("pairs within groups %ld, other words %ld (%.2f %%)\n", inner,
              inner_wrong, 100.0 * inner_wrong / std::max(1L, inner));
  std::printf("groups %u, largest %zu titles\n", groups.group_count(), largest);
  for (const auto& [text, unused] : missed_examples) {
    std::printf("  missed: %s\n", text.c_str());
  }
  for (const auto& [text, unused] : wrong_examples) {
    std::printf("  wrong:  %s\n", text.c_str());
  }
  return 0;
}
