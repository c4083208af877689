#include "catclean/category_rules.h"

#include <algorithm>
#include <cstdint>

#include "catclean/category_picker.h"
#include "catclean/rbrx_fields.h"
#include "catclean/replace_list.h"
#include "mmdb/category_table.h"
#include "platform/ascii.h"
#include "shell/state.h"

namespace catclean {
namespace {

using mmdb::kCategorySlots;
using mmdb::kCategoryWidth;

// The characters a text holds, one bit for each (folded onto 64 bits). A
// text can only occur in another when its bits are among the other's, so
// one AND spares most substring searches of the table walk, which runs
// the table's length times five slots for every recipe.
using CharacterSet = uint64_t;

CharacterSet CharactersOf(std::string_view text) {
  CharacterSet set = 0;
  for (char c : text) set |= CharacterSet{1} << (static_cast<uint8_t>(c) & 63);
  return set;
}

bool MayOccurIn(CharacterSet part, CharacterSet whole) {
  return (part & ~whole) == 0;
}

// The pairs of neighbouring characters a text holds, on 256 bits. Titles
// hold most single characters, so the title match also asks that every
// pair of the name stands somewhere in the title.
struct PairSet {
  uint64_t bits[4] = {};
};

PairSet PairsOf(std::string_view text) {
  PairSet set;
  for (size_t i = 1; i < text.size(); ++i) {
    const unsigned pair = (static_cast<uint8_t>(text[i - 1]) * 131u +
                           static_cast<uint8_t>(text[i])) &
                          255u;
    set.bits[pair >> 6] |= uint64_t{1} << (pair & 63);
  }
  return set;
}

bool MayOccurIn(const PairSet& part, const PairSet& whole) {
  return ((part.bits[0] & ~whole.bits[0]) | (part.bits[1] & ~whole.bits[1]) |
          (part.bits[2] & ~whole.bits[2]) | (part.bits[3] & ~whole.bits[3])) ==
         0;
}

// The CategoryTable as the rules compare it, made once per database.
struct PreparedTable {
  int count = 0;
  std::string upper[mmdb::kCategoryTableSize];          // all 11 characters
  std::string upper_trimmed[mmdb::kCategoryTableSize];  // for subset change
  std::string search_name[mmdb::kCategoryTableSize];    // for title match
  CharacterSet upper_set[mmdb::kCategoryTableSize] = {};
  CharacterSet trimmed_set[mmdb::kCategoryTableSize] = {};
  CharacterSet search_set[mmdb::kCategoryTableSize] = {};
  PairSet search_pairs[mmdb::kCategoryTableSize];
  // An entry with an empty name or search name would occur in every title
  // and every slot; it stays a valid category but matches nothing.
  bool matches[mmdb::kCategoryTableSize] = {};
  // The names in byte order, to tell in a few steps whether a slot is one.
  std::string_view sorted[mmdb::kCategoryTableSize];
};

// The working copies of one recipe's slots, kept beside their upper-cased
// form so that every occurs-in test compares without copying.
struct Slots {
  std::string text[kCategorySlots];
  std::string upper[kCategorySlots];
  std::string_view upper_trimmed[kCategorySlots];
  CharacterSet upper_set[kCategorySlots] = {};
  CharacterSet trimmed_set[kCategorySlots] = {};
  bool blank[kCategorySlots] = {};
  bool kept[kCategorySlots] = {};
  bool settled[kCategorySlots] = {};
};

PreparedTable prepared;
Slots slots;
char upper_title[mmdb::kTitleWidth];
CategoryPicker picker = nullptr;

const std::string kBlankSlot(kCategoryWidth, ' ');

void UpperInto(std::string_view text, std::string* upper) {
  upper->assign(text);
  platform::AsciiUpperInPlace(upper);
}

std::string_view TrimTrailing(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view()
                                       : text.substr(0, end + 1);
}

bool IsBlank(const std::string& slot) { return slot == kBlankSlot; }

bool IsPlaceholderUpper(const std::string& upper) {
  return upper == "RX_NONE    ";
}

void SetSlot(int s, std::string_view text) {
  slots.text[s].assign(text);
  UpperInto(text, &slots.upper[s]);
  slots.upper_trimmed[s] = TrimTrailing(slots.upper[s]);
  slots.upper_set[s] = CharactersOf(slots.upper[s]);
  slots.trimmed_set[s] = CharactersOf(slots.upper_trimmed[s]);
  slots.blank[s] = IsBlank(slots.text[s]);
}

// The slots' texts move as a whole, their derived forms with them.
void SwapSlots(int a, int b) {
  std::swap(slots.text[a], slots.text[b]);
  std::swap(slots.upper[a], slots.upper[b]);
  // The trimmed views point into the strings, which the swap may move.
  slots.upper_trimmed[a] = TrimTrailing(slots.upper[a]);
  slots.upper_trimmed[b] = TrimTrailing(slots.upper[b]);
  std::swap(slots.upper_set[a], slots.upper_set[b]);
  std::swap(slots.trimmed_set[a], slots.trimmed_set[b]);
  std::swap(slots.blank[a], slots.blank[b]);
}

bool OnTable(const std::string& slot) {
  return std::binary_search(prepared.sorted, prepared.sorted + prepared.count,
                            std::string_view(slot));
}

// What the non-blank slots hold together and in common, for skipping the
// table entries that can change none of them.
struct SlotSets {
  CharacterSet any = 0;                   // characters of some slot
  CharacterSet every = ~CharacterSet{0};  // characters of every slot
};

SlotSets CurrentSlotSets() {
  SlotSets sets;
  for (int s = 0; s < kCategorySlots; ++s) {
    if (slots.blank[s]) continue;
    sets.any |= slots.upper_set[s];
    sets.every &= slots.trimmed_set[s];
  }
  return sets;
}

// Step 2: categories off the table go through the learned pairs and then,
// where the list does not know them, to the picker.
void SearchAndReplace(std::string_view title) {
  bool any_unsettled = false;
  for (int s = 0; s < kCategorySlots; ++s) {
    slots.settled[s] = IsBlank(slots.text[s]) ||
                       IsPlaceholderUpper(slots.upper[s]) ||
                       OnTable(slots.text[s]);
    any_unsettled = any_unsettled || !slots.settled[s];
  }
  if (!any_unsettled) return;

  const ReplaceList& list = TheReplaceList();
  // Pairs learned while this recipe is asked about wait for the next one.
  const int count = list.replace_count;
  for (int r = 2; r <= count; ++r) {
    for (int s = 0; s < kCategorySlots; ++s) {
      if (slots.text[s] == list.old_names[r]) {
        SetSlot(s, list.new_names[r]);
        slots.kept[s] = true;
        slots.settled[s] = true;
      }
    }
  }

  CategoryPicker ask = picker ? picker : PickCategory;
  for (int s = 0; s < kCategorySlots; ++s) {
    if (slots.settled[s]) continue;
    // Esc in the picker switches the feature off for the remaining slots.
    if (!shell::OptionOn(kSearchReplace)) break;
    std::string answer = ask(title, slots.text[s]);
    answer.resize(kCategoryWidth, ' ');
    SetSlot(s, answer);
  }
}

// Title match puts a table entry into the first slot when that is empty or
// the placeholder, else into the last empty slot.
void PlaceTitleCategory(const std::string& entry) {
  int target = -1;
  if (IsBlank(slots.text[0]) || IsPlaceholderUpper(slots.upper[0])) {
    target = 0;
  } else {
    for (int s = kCategorySlots - 1; s >= 1; --s) {
      if (IsBlank(slots.text[s])) {
        target = s;
        break;
      }
    }
  }
  if (target < 0) return;
  SetSlot(target, entry);
  slots.kept[target] = true;
}

// Step 3: the entries one after another, each through title match,
// validity and subset change, so that later entries see what earlier ones
// made of a slot.
void WalkTable(std::string_view title) {
  const bool title_match = shell::OptionOn(kTitleMatch);
  const bool remove_invalid = shell::OptionOn(kRemoveInvalid);
  const bool change_subset = shell::OptionOn(kChangeSubset);

  std::string_view upper_title_view;
  CharacterSet title_set = 0;
  PairSet title_pairs;
  if (title_match) {
    for (size_t i = 0; i < title.size(); ++i) {
      upper_title[i] = platform::AsciiUpper(title[i]);
    }
    upper_title_view = std::string_view(upper_title, title.size());
    title_set = CharactersOf(upper_title_view);
    title_pairs = PairsOf(upper_title_view);
  }
  if (!remove_invalid) {
    std::fill(slots.kept, slots.kept + kCategorySlots, true);
  } else {
    // A slot equal to an entry keeps its flag whenever in the walk that is
    // found, and a slot the walk changes is kept by the change: so the
    // validity of each slot can be settled once, before the walk.
    for (int s = 0; s < kCategorySlots; ++s) {
      if (OnTable(slots.text[s])) slots.kept[s] = true;
    }
  }

  const mmdb::CategoryTable& table = mmdb::TheCategoryTable();
  SlotSets sets = CurrentSlotSets();
  for (int k = 1; k <= prepared.count; ++k) {
    const std::string& entry = table.entries[k];
    if (title_match && prepared.matches[k] &&
        MayOccurIn(prepared.search_set[k], title_set) &&
        MayOccurIn(prepared.search_pairs[k], title_pairs) &&
        upper_title_view.find(prepared.search_name[k]) !=
            std::string_view::npos) {
      PlaceTitleCategory(entry);
      sets = CurrentSlotSets();
    }
    if (!change_subset || !prepared.matches[k]) continue;
    // The entry can occur in a slot only with its characters among the
    // slots', and a slot in the entry only with the slots' common ones.
    if (!MayOccurIn(prepared.trimmed_set[k], sets.any) &&
        !MayOccurIn(sets.every, prepared.upper_set[k])) {
      continue;
    }
    bool changed = false;
    for (int s = 0; s < kCategorySlots; ++s) {
      if (slots.blank[s]) continue;
      const bool entry_in_slot =
          MayOccurIn(prepared.trimmed_set[k], slots.upper_set[s]) &&
          slots.upper[s].find(prepared.upper_trimmed[k]) != std::string::npos;
      if (entry_in_slot ||
          (MayOccurIn(slots.trimmed_set[s], prepared.upper_set[k]) &&
           prepared.upper[k].find(slots.upper_trimmed[s]) !=
               std::string::npos)) {
        SetSlot(s, entry);
        slots.kept[s] = true;
        changed = true;
      }
    }
    if (changed) sets = CurrentSlotSets();
  }
}

// Step 4: a later copy of an earlier slot is not kept; case matters.
void DropDuplicates() {
  for (int s = kCategorySlots - 1; s >= 1; --s) {
    for (int earlier = 0; earlier < s; ++earlier) {
      if (slots.text[s] == slots.text[earlier]) slots.kept[s] = false;
    }
  }
}

// Step 6: four rounds of moving each slot down into an empty one before
// it bring the categories to the front in their order.
void CloseGaps() {
  for (int round = 0; round < 4; ++round) {
    for (int s = kCategorySlots - 2; s >= 0; --s) {
      if (slots.blank[s]) SwapSlots(s, s + 1);
    }
  }
}

void JoinSlots(CategoryLine* line) {
  char* out = line->text;
  for (int s = 0; s < kCategorySlots; ++s) {
    if (s > 0) *out++ = ',';
    out = std::copy(slots.text[s].begin(), slots.text[s].end(), out);
  }
}

}  // namespace

void PrepareCategoryRules() {
  const mmdb::CategoryTable& table = mmdb::TheCategoryTable();
  prepared.count = std::max(table.category_count, 0);
  for (int k = 1; k <= prepared.count; ++k) {
    UpperInto(table.entries[k], &prepared.upper[k]);
    prepared.upper_trimmed[k].assign(TrimTrailing(prepared.upper[k]));
    std::string& search = prepared.search_name[k];
    search = prepared.upper_trimmed[k];
    if (!search.empty() && search.back() == 'S') search.pop_back();
    prepared.matches[k] = !search.empty();
    prepared.upper_set[k] = CharactersOf(prepared.upper[k]);
    prepared.trimmed_set[k] = CharactersOf(prepared.upper_trimmed[k]);
    prepared.search_set[k] = CharactersOf(search);
    prepared.search_pairs[k] = PairsOf(search);
    prepared.sorted[k - 1] = table.entries[k];
  }
  std::sort(prepared.sorted, prepared.sorted + prepared.count);
}

void SetCategoryPicker(CategoryPicker new_picker) { picker = new_picker; }

bool CleanRecipeCategories(mmdb::RecipeIndexRecord& record,
                           CategoryLines* lines) {
  for (int s = 0; s < kCategorySlots; ++s) {
    std::string text = mmdb::CategoryText(record, s + 1);
    text.resize(kCategoryWidth, ' ');
    SetSlot(s, text);
    slots.kept[s] = false;
    slots.settled[s] = false;
  }
  JoinSlots(&lines->old_line);

  const std::string_view title = mmdb::TitleView(record);
  if (shell::OptionOn(kSearchReplace)) SearchAndReplace(title);
  WalkTable(title);
  if (shell::OptionOn(kRemoveDuplicates)) DropDuplicates();

  bool any_kept = false;
  for (int s = 0; s < kCategorySlots; ++s) {
    if (slots.kept[s]) {
      any_kept = true;
    } else {
      SetSlot(s, kBlankSlot);
    }
  }
  if (any_kept) CloseGaps();

  if (shell::OptionOn(kAddNoneCategory) &&
      std::all_of(slots.text, slots.text + kCategorySlots, IsBlank)) {
    SetSlot(0, kPlaceholderCategory);
  }

  for (int s = 0; s < kCategorySlots; ++s) {
    mmdb::SetCategoryText(record, s + 1, slots.text[s]);
  }
  JoinSlots(&lines->new_line);
  return lines->old_line.View() != lines->new_line.View();
}

}  // namespace catclean
