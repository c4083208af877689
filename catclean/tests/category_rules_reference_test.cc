// The category rules against a plain reading of them: a slow, literal
// implementation written here step by step from the rules' own wording,
// with none of the program's shortcuts (the facts cached per slot text, the
// title-name automaton, the entry masks, validity settled before the
// walk), run beside the real one over seeded random databases. The texts
// share long prefixes and differ only at their ends, tables follow one
// another as databases do, and every set of the six rule options is tried.
// A failing seed is printed; MM_RULES_SEED=<seed> replays that seed alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catclean/category_rules.h"
#include "catclean/cleaning_run.h"
#include "catclean/rbrx_fields.h"
#include "catclean/replace_list.h"
#include "catclean/tests/catclean_test_support.h"
#include "mmdb/category_table.h"
#include "mmdb/recipe_record.h"
#include "shell/state.h"

namespace catclean {
namespace {

using catclean_testing::Padded;
using catclean_testing::SetPairs;
using catclean_testing::SetTable;
using catclean_testing::StartState;

constexpr int kSlots = 5;
constexpr int kWidth = 11;
const std::string kBlank(kWidth, ' ');

// ---- The plain reading --------------------------------------------------

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string Trimmed(std::string_view text) {
  std::string trimmed(text);
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  return trimmed;
}

bool IsPlaceholder(const std::string& slot) {
  return Upper(slot) == "RX_NONE    ";
}

// What the rules see and change besides the record: the options (the
// picker may switch SearchReplace off), the table and the pairs (record 2
// of the list on).
struct Rules {
  std::string options;  // TitleMatch .. AddNoneCategory, one letter each
  std::vector<std::string> table;
  std::vector<std::pair<std::string, std::string>> pairs;

  bool On(int option) const { return options[option - kTitleMatch] == 'Y'; }
};

// The picker both implementations ask: its answer to the n-th question of
// a run depends on the seed, n and the question alone, so the two get the
// same answers as long as they ask the same questions.
struct Picker {
  uint64_t seed = 0;
  int asked = 0;
  std::vector<std::string> questions;
};

enum class Answer { kChoose, kSkip, kDelete, kEsc };

// The answer to the question, and the text for the slot. A choice and a
// deletion are learned as a pair, as the program's picker does.
std::string Ask(Picker& picker, const std::vector<std::string>& table,
                std::string_view title, std::string_view category,
                Answer* answer, std::string* choice) {
  picker.questions.push_back(std::string(title) + "|" + std::string(category));
  std::mt19937_64 random(picker.seed * 1000003u + picker.asked++);
  const int kind = static_cast<int>(random() % 10);
  *answer = kind < 4   ? Answer::kChoose
            : kind < 7 ? Answer::kSkip
            : kind < 9 ? Answer::kDelete
                       : Answer::kEsc;
  if (*answer == Answer::kChoose && table.empty()) *answer = Answer::kSkip;
  switch (*answer) {
    case Answer::kChoose:
      *choice = table[random() % table.size()];
      return *choice;
    case Answer::kDelete:
      *choice = kBlank;
      return kBlank;
    default:
      return std::string(category);
  }
}

struct Outcome {
  std::string record;  // all 634 bytes
  std::string old_line;
  std::string new_line;
  bool changed = false;
};

std::string Line(const std::string (&s)[kSlots]) {
  return s[0] + "," + s[1] + "," + s[2] + "," + s[3] + "," + s[4];
}

// One recipe through the rules, read off their wording.
Outcome PlainClean(std::string record, Rules& rules, Picker& picker) {
  // Load: the first L characters of each slot (all 11 when L is larger),
  // padded to 11; the title likewise from its 60.
  std::string s[kSlots];
  for (int k = 0; k < kSlots; ++k) {
    const size_t at = 61 + 12 * k;
    const size_t length = static_cast<unsigned char>(record[at]);
    s[k] = record.substr(at + 1, std::min<size_t>(length, kWidth));
    s[k].resize(kWidth, ' ');
  }
  const std::string title = record.substr(
      1, std::min<size_t>(static_cast<unsigned char>(record[0]), 60));
  Outcome out;
  out.old_line = Line(s);
  bool kept[kSlots] = {};

  auto on_table = [&](const std::string& slot) {
    for (const std::string& t : rules.table) {
      if (slot == t) return true;
    }
    return false;
  };

  // Search and replace.
  if (rules.On(kSearchReplace)) {
    bool settled[kSlots];
    bool any_unsettled = false;
    for (int k = 0; k < kSlots; ++k) {
      settled[k] = s[k] == kBlank || IsPlaceholder(s[k]) || on_table(s[k]);
      any_unsettled = any_unsettled || !settled[k];
    }
    if (any_unsettled) {
      const size_t count = rules.pairs.size();  // pairs learned now wait
      for (size_t r = 0; r < count; ++r) {
        for (int k = 0; k < kSlots; ++k) {
          if (s[k] == rules.pairs[r].first) {
            s[k] = rules.pairs[r].second;
            kept[k] = settled[k] = true;
          }
        }
      }
      for (int k = 0; k < kSlots; ++k) {
        if (settled[k]) continue;
        if (!rules.On(kSearchReplace)) break;
        Answer answer;
        std::string choice;
        const std::string given = s[k];
        s[k] = Ask(picker, rules.table, title, given, &answer, &choice);
        if (answer == Answer::kChoose || answer == Answer::kDelete) {
          rules.pairs.emplace_back(given, choice);
        }
        if (answer == Answer::kEsc)
          rules.options[kSearchReplace - kTitleMatch] = 'N';
      }
    }
  }

  // The table walk, entry by entry, each through its three sub-steps.
  if (!rules.On(kRemoveInvalid)) {
    for (bool& k : kept) k = true;
  }
  for (const std::string& t : rules.table) {
    // An entry whose name, or whose search name, is empty would occur in
    // everything: the suite lets it match nothing.
    std::string search = Upper(Trimmed(t));
    if (!search.empty() && search.back() == 'S') search.pop_back();
    const bool matches = !search.empty();

    if (rules.On(kTitleMatch) && matches &&
        Upper(title).find(search) != std::string::npos) {
      int target = -1;
      if (s[0] == kBlank || IsPlaceholder(s[0])) {
        target = 0;
      } else {
        for (int k = 4; k >= 1 && target < 0; --k) {
          if (s[k] == kBlank) target = k;
        }
      }
      if (target >= 0) {
        s[target] = t;
        kept[target] = true;
      }
    }
    if (rules.On(kRemoveInvalid)) {
      for (int k = 0; k < kSlots; ++k) {
        if (s[k] == t) kept[k] = true;
      }
    }
    if (rules.On(kChangeSubset) && matches) {
      for (int k = 0; k < kSlots; ++k) {
        if (s[k] == kBlank) continue;
        if (Upper(s[k]).find(Upper(Trimmed(t))) != std::string::npos ||
            Upper(t).find(Upper(Trimmed(s[k]))) != std::string::npos) {
          s[k] = t;
          kept[k] = true;
        }
      }
    }
  }

  // Duplicates: a later copy loses its flag, the first stays.
  if (rules.On(kRemoveDuplicates)) {
    for (int k = 4; k >= 1; --k) {
      for (int earlier = 0; earlier < k; ++earlier) {
        if (s[k] == s[earlier]) kept[k] = false;
      }
    }
  }
  bool any_kept = false;
  for (int k = 0; k < kSlots; ++k) {
    if (!kept[k]) s[k] = kBlank;
    any_kept = any_kept || kept[k];
  }
  // Close the gaps: four times the four moves, from the back.
  if (any_kept) {
    for (int round = 0; round < 4; ++round) {
      for (int k = 3; k >= 0; --k) {
        if (s[k] == kBlank) {
          s[k] = s[k + 1];
          s[k + 1] = kBlank;
        }
      }
    }
  }
  if (rules.On(kAddNoneCategory)) {
    bool all_blank = true;
    for (const std::string& slot : s) all_blank = all_blank && slot == kBlank;
    if (all_blank) s[0] = "Rx_none    ";
  }
  // Write back: the 11 characters and their length without trailing blanks.
  for (int k = 0; k < kSlots; ++k) {
    const size_t at = 61 + 12 * k;
    record[at] = static_cast<char>(Trimmed(s[k]).size());
    record.replace(at + 1, kWidth, s[k]);
  }
  out.new_line = Line(s);
  out.changed = out.new_line != out.old_line;
  out.record = record;
  return out;
}

// ---- Random databases ---------------------------------------------------

// Stems that share long prefixes, and endings to tell them apart by their
// last characters: most names of a generated table are one stem cut
// somewhere and given one of these endings.
const char* const kStems[] = {
    "Cheesecakes", "CAKES",       "Cake",        "Main dish", "Appetizers",
    "Rx_none",     "ABCDEFGHIJK", "aaaaaaaaaaa", "Pies",      "Glass",
    "S",           "s",           "\x82t\x82s",  "Soup",      "Soups & Stew"};
const char kEndings[] = "sSaA xX9\x82\xE9zZ";

class Generator {
 public:
  explicit Generator(uint64_t seed) : random_(seed) {}

  int Pick(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random_);
  }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }

  // A name of up to 11 characters, as its text before padding.
  std::string Name() {
    if (Chance(3)) return "";
    if (Chance(3)) return std::string(Pick(1, kWidth), ' ');
    std::string name = kStems[Pick(0, std::size(kStems) - 1)];
    if (Chance(70)) {
      // Long prefixes: mostly cut near the end.
      name.resize(std::max(0, static_cast<int>(name.size()) - Pick(0, 3)));
      for (int n = Pick(0, 3); n > 0; --n) {
        name += kEndings[Pick(0, sizeof kEndings - 2)];
      }
    }
    if (Chance(20)) {
      for (char& c : name) {
        if (Chance(30) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
          c = static_cast<char>(c ^ 0x20);
        }
      }
    }
    if (name.size() > static_cast<size_t>(kWidth)) name.resize(kWidth);
    return name;
  }

  std::vector<std::string> Table() {
    // Now and then more than 64 entries, past one word of an entry mask.
    const int count = Chance(15) ? Pick(60, 151) : Pick(0, 20);
    std::vector<std::string> table;
    for (int k = 0; k < count; ++k) {
      table.push_back(Chance(10) && !table.empty()
                          ? table[Pick(0, static_cast<int>(table.size()) - 1)]
                          : Padded(Name()));
    }
    return table;
  }

  std::vector<std::pair<std::string, std::string>> Pairs(
      const std::vector<std::string>& table) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int n = Pick(0, 12); n > 0; --n) {
      const std::string old_name =
          Chance(30) && !pairs.empty()
              ? pairs[Pick(0, static_cast<int>(pairs.size()) - 1)].second
              : Padded(Name());
      std::string new_name = Chance(20) ? kBlank : Padded(Name());
      if (Chance(30) && !table.empty()) {
        new_name = table[Pick(0, static_cast<int>(table.size()) - 1)];
      }
      pairs.emplace_back(old_name, new_name);
    }
    return pairs;
  }

  // A title made of names and words; the titles of one database begin
  // alike and end differently.
  std::string Title(const std::string& base) {
    std::string title = Chance(60) ? base : "";
    for (int n = Pick(0, 4); n > 0; --n) {
      title += Chance(50) ? " " : "";
      title += Trimmed(Name());
    }
    if (title.size() > 60) title.resize(60);
    return title;
  }

  std::string Slot(
      const std::vector<std::string>& table,
      const std::vector<std::pair<std::string, std::string>>& pairs) {
    const int kind = Pick(0, 99);
    if (kind < 30) return "";
    if (kind < 55 && !table.empty()) {
      std::string entry = table[Pick(0, static_cast<int>(table.size()) - 1)];
      return Chance(20) ? Upper(entry) : entry;
    }
    if (kind < 62) return Chance(50) ? "Rx_none" : "RX_NONE";
    if (kind < 72 && !pairs.empty()) {
      return pairs[Pick(0, static_cast<int>(pairs.size()) - 1)].first;
    }
    return Name();
  }

  // A record: filler bytes, the title and the slots, with now and then a
  // length byte that does not match the characters stored.
  std::string Record(const std::string& title,
                     const std::vector<std::string>& slots) {
    std::string record(mmdb::kRecordSize, '\0');
    for (char& c : record) c = static_cast<char>(Pick(0, 255));
    record[0] = static_cast<char>(Chance(5) ? Pick(0, 255) : title.size());
    std::string text = title;
    text.resize(60, Chance(80) ? ' ' : 'q');
    record.replace(1, 60, text);
    for (int k = 0; k < kSlots; ++k) {
      std::string slot = slots[k];
      const size_t length = Trimmed(slot).size();
      slot.resize(kWidth, Chance(90) ? ' ' : 'j');
      record[61 + 12 * k] = static_cast<char>(
          Chance(5) ? Pick(0, 255) : static_cast<int>(length));
      record.replace(61 + 12 * k + 1, kWidth, slot);
    }
    return record;
  }

 private:
  std::mt19937_64 random_;
};

// ---- The real rules, driven the same way --------------------------------

Picker* real_picker = nullptr;

std::string RealPicker(std::string_view title, std::string_view category,
                       bool* stop_asking) {
  const mmdb::CategoryTable& table = mmdb::TheCategoryTable();
  const std::vector<std::string> entries(
      table.entries + 1, table.entries + 1 + table.category_count);
  Answer answer;
  std::string choice;
  const std::string text =
      Ask(*real_picker, entries, title, category, &answer, &choice);
  if (answer == Answer::kChoose || answer == Answer::kDelete) {
    ReplaceList& list = TheReplaceList();
    const int r = ++list.replace_count;
    list.old_names[r] = std::string(category);
    list.new_names[r] = choice;
    list.next_replace_record = r + 1;
    IndexReplacePairs();
  }
  if (answer == Answer::kEsc) *stop_asking = true;
  return text;
}

std::string Shown(std::string_view bytes) {
  std::ostringstream out;
  out << '[';
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127) {
      out << c;
    } else {
      out << "\\x" << std::hex << static_cast<int>(u) << std::dec;
    }
  }
  out << ']';
  return out.str();
}

std::string Describe(const Rules& rules, const std::string& record) {
  std::ostringstream out;
  out << "options " << rules.options << "\ntable:";
  for (const std::string& t : rules.table) out << ' ' << Shown(t);
  out << "\npairs:";
  for (const auto& [from, to] : rules.pairs) {
    out << ' ' << Shown(from) << "->" << Shown(to);
  }
  out << "\ntitle " << Shown(record.substr(0, 61)) << "\nslots "
      << Shown(record.substr(61, 60));
  return out.str();
}

// What a seed's cases reached, so that a generator gone blind shows.
struct Reach {
  int changed = 0;
  int unchanged = 0;
  int questions = 0;
  int switched_off = 0;  // runs in which Esc ended the asking
};

// Runs one seed: every option set in turn, each a run over a few
// databases. Returns false (with the failure described) at the first
// recipe on which the two disagree.
bool RunSeed(uint64_t seed, Reach* reach) {
  Generator gen(seed);
  for (int set = 0; set < 64; ++set) {
    std::string options;
    for (int bit = 5; bit >= 0; --bit) options += (set >> bit & 1) ? 'Y' : 'N';
    // Only exactly "Y" is on: now and then an option is "y".
    if (gen.Chance(5)) options[gen.Pick(0, 5)] = 'y';
    StartState("NY" + options);
    CategoryRuleOptions real_options = RuleOptionsFromParameters();
    Rules rules{options, {}, {}};
    Picker plain_picker;
    plain_picker.seed = seed * 64 + set;
    Picker real;
    real.seed = plain_picker.seed;
    real_picker = &real;
    // The list lasts the run, the table changes with each database.
    rules.pairs = gen.Pairs({});
    SetPairs(rules.pairs);
    for (int database = 0; database < 3; ++database) {
      rules.table = gen.Table();
      SetTable(rules.table);
      const std::string base = gen.Title("");
      for (int recipe = 0; recipe < 40; ++recipe) {
        std::vector<std::string> slots;
        for (int k = 0; k < kSlots; ++k) {
          slots.push_back(gen.Slot(rules.table, rules.pairs));
        }
        const std::string bytes = gen.Record(gen.Title(base), slots);
        const std::string before = Describe(rules, bytes);

        mmdb::RecipeIndexRecord record;
        std::memcpy(record.bytes, bytes.data(), bytes.size());
        CategoryLines lines;
        const bool changed =
            CleanRecipeCategories(record, &real_options, &lines);
        const Outcome want = PlainClean(bytes, rules, plain_picker);

        const std::string got(record.bytes, mmdb::kRecordSize);
        const bool same =
            got == want.record && changed == want.changed &&
            lines.old_line.View() == want.old_line &&
            lines.new_line.View() == want.new_line &&
            real.questions == plain_picker.questions &&
            real_options.search_replace == rules.On(kSearchReplace);
        if (!same) {
          ADD_FAILURE() << "seed " << seed << " (replay: MM_RULES_SEED=" << seed
                        << "), option set " << set << ", database " << database
                        << ", recipe " << recipe << "\n"
                        << before << "\nreal  " << Shown(lines.new_line.View())
                        << " changed " << changed << "\nplain "
                        << Shown(want.new_line) << " changed " << want.changed
                        << "\nquestions real " << real.questions.size()
                        << ", plain " << plain_picker.questions.size();
          return false;
        }
        ++(changed ? reach->changed : reach->unchanged);
      }
    }
    reach->questions += real.asked;
    if (rules.options[kSearchReplace - kTitleMatch] != options[1]) {
      ++reach->switched_off;
    }
  }
  return true;
}

class CategoryRulesReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override { SetCategoryPicker(RealPicker); }
  void TearDown() override {
    SetCategoryPicker(nullptr);
    real_picker = nullptr;
  }
};

TEST_F(CategoryRulesReferenceTest, AgreesWithThePlainReadingOfTheRules) {
  if (const char* replay = std::getenv("MM_RULES_SEED")) {
    Reach reach;
    RunSeed(std::strtoull(replay, nullptr, 10), &reach);
    return;
  }
  Reach reach;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    if (!RunSeed(seed, &reach)) return;
  }
  // The cases reach the rules' branches: recipes change and stay, the
  // picker is asked, and Esc switches the asking off in some runs.
  EXPECT_GT(reach.changed, 10000);
  EXPECT_GT(reach.unchanged, 3000);
  EXPECT_GT(reach.questions, 1000);
  EXPECT_GT(reach.switched_off, 50);
}

}  // namespace
}  // namespace catclean
