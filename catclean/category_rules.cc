#include "catclean/category_rules.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "catclean/category_picker.h"
#include "catclean/replace_list.h"
#include "mmdb/category_table.h"
#include "platform/ascii.h"

namespace catclean {
namespace {

using mmdb::kCategorySlots;
using mmdb::kCategoryWidth;

constexpr int kMaskWords = (mmdb::kCategoryTableSize + 63) / 64;

// A set of table entries, one bit for each entry number.
struct EntryMask {
  uint64_t words[kMaskWords] = {};

  void Add(int k) { words[k >> 6] |= uint64_t{1} << (k & 63); }
  void AddAll(const EntryMask& other) {
    for (int w = 0; w < kMaskWords; ++w) words[w] |= other.words[w];
  }
  // The first entry number from `k` on, or kNone.
  static constexpr int kNone = kMaskWords * 64;
  int FirstFrom(int k) const {
    for (int w = k >> 6; w < kMaskWords; ++w) {
      uint64_t bits = words[w];
      if (w == k >> 6) bits &= ~uint64_t{0} << (k & 63);
      if (bits != 0) return w * 64 + std::countr_zero(bits);
    }
    return kNone;
  }
};

// An 11-character slot text, held and copied as a whole.
struct SlotText {
  char chars[kCategoryWidth];

  std::string_view View() const {
    return std::string_view(chars, kCategoryWidth);
  }
  // Padded with spaces or cut to 11.
  void Assign(std::string_view text) {
    const size_t n = std::min<size_t>(text.size(), kCategoryWidth);
    std::memcpy(chars, text.data(), n);
    std::memset(chars + n, ' ', kCategoryWidth - n);
  }
  bool operator==(const SlotText& other) const {
    return std::memcmp(chars, other.chars, kCategoryWidth) == 0;
  }
};

// What the rules need to know of one 11-character slot text. It depends
// on the text and the table alone, and a database holds few distinct texts
// among many recipes, so it is worked out once per text and database.
struct TextFacts {
  // The entries whose subset change takes a slot holding this text.
  EntryMask subset_entries;
  bool on_table = false;
  bool blank = false;
  bool placeholder = false;
  // The ReplaceList's pairs for this text as an old name, looked up when
  // the list's index was at `pairs_generation`.
  int pairs_generation = -1;
  const std::vector<int>* pairs = nullptr;
};

// The CategoryTable as the rules compare it, made once per database.
struct PreparedTable {
  int count = 0;
  std::string upper[mmdb::kCategoryTableSize];          // all 11 characters
  std::string upper_trimmed[mmdb::kCategoryTableSize];  // for subset change
  // An entry with an empty name or search name would occur in every title
  // and every slot; it stays a valid category but matches nothing.
  bool matches[mmdb::kCategoryTableSize] = {};
  // The names in byte order, to tell in a few steps whether a slot is one.
  std::string_view sorted[mmdb::kCategoryTableSize];
  // Each entry's text and its facts, for the slots the walk changes.
  SlotText entry_text[mmdb::kCategoryTableSize];
  TextFacts entry_facts[mmdb::kCategoryTableSize];
  TextFacts blank_facts;
};

// Finds every title-match search name of the table in a title in one pass
// over it: the names' trie with its fall-back links folded into a full
// transition table over the byte classes the names use.
struct TitleMatcher {
  uint8_t byte_class[256] = {};  // upper-casing folded in; 0: in no name
  int classes = 1;
  std::vector<int16_t> next;     // state * classes + class
  std::vector<EntryMask> found;  // the names that end in each state
  // Most states end no name: those are passed by without a look at `found`.
  std::vector<uint8_t> finds;
};

// The texts met so far in this database. Generated and real databases hold
// a few thousand distinct slot texts; a database of nothing but distinct
// ones starts the cache again rather than letting it grow without bound.
constexpr size_t kMaxCachedTexts = 1 << 16;

// The cache: an open-addressed table keyed by the 11 characters as two
// overlapping words (characters 1-8 and 4-11), which tell every text from
// every other; the facts themselves stay where they were first put, so a
// slot can hold on to them while the table grows.
struct CacheCell {
  uint64_t head = 0;
  uint64_t tail = 0;
  TextFacts* facts = nullptr;  // in cached_facts; null for an empty cell
};
std::vector<CacheCell> cache_cells = std::vector<CacheCell>(1024);
std::deque<TextFacts> cached_facts;

uint64_t CellHash(uint64_t head, uint64_t tail) {
  const uint64_t h =
      (head ^ (tail * 0x9E3779B97F4A7C15ull)) * 0xFF51AFD7ED558CCDull;
  return h ^ (h >> 29);
}

// The cell of the key, or the empty cell where it belongs.
CacheCell& FindCell(uint64_t head, uint64_t tail) {
  const size_t mask = cache_cells.size() - 1;
  for (size_t i = CellHash(head, tail) & mask;; i = (i + 1) & mask) {
    CacheCell& cell = cache_cells[i];
    if (cell.facts == nullptr || (cell.head == head && cell.tail == tail)) {
      return cell;
    }
  }
}

void ClearCache() {
  cache_cells.assign(1024, CacheCell());
  cached_facts.clear();
}

// Keeps the table at most half full.
void GrowCache() {
  std::vector<CacheCell> old(cache_cells.size() * 2);
  old.swap(cache_cells);
  for (const CacheCell& cell : old) {
    if (cell.facts != nullptr) FindCell(cell.head, cell.tail) = cell;
  }
}

// The working copies of one recipe's slots with the facts of their texts.
struct Slots {
  SlotText text[kCategorySlots];
  TextFacts* facts[kCategorySlots] = {};
  bool kept[kCategorySlots] = {};
  bool settled[kCategorySlots] = {};
  // The first table entry the walk has still to try on the slot.
  int next_entry[kCategorySlots] = {};
};

PreparedTable prepared;
TitleMatcher title_matcher;
Slots slots;
CategoryPicker picker = nullptr;

const std::string kBlankSlot(kCategoryWidth, ' ');
constexpr SlotText kBlankText = {
    {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}};

void UpperInto(std::string_view text, std::string* upper) {
  upper->assign(text);
  platform::AsciiUpperInPlace(upper);
}

std::string_view TrimTrailing(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view()
                                       : text.substr(0, end + 1);
}

bool OnTable(std::string_view text) {
  return std::binary_search(prepared.sorted, prepared.sorted + prepared.count,
                            text);
}

TextFacts WorkOutFacts(std::string_view text) {
  TextFacts facts;
  std::string upper;
  UpperInto(text, &upper);
  facts.blank = text == kBlankSlot;
  facts.placeholder = upper == "RX_NONE    ";
  facts.on_table = OnTable(text);
  // Subset change passes blank slots by.
  if (facts.blank) return facts;
  const std::string_view upper_trimmed = TrimTrailing(upper);
  for (int k = 1; k <= prepared.count; ++k) {
    if (!prepared.matches[k]) continue;
    if (upper.find(prepared.upper_trimmed[k]) != std::string::npos ||
        prepared.upper[k].find(upper_trimmed) != std::string::npos) {
      facts.subset_entries.Add(k);
    }
  }
  return facts;
}

TextFacts* FactsOf(const SlotText& text) {
  uint64_t head;
  uint64_t tail;
  std::memcpy(&head, text.chars, 8);
  std::memcpy(&tail, text.chars + kCategoryWidth - 8, 8);
  CacheCell* cell = &FindCell(head, tail);
  if (cell->facts != nullptr) return cell->facts;
  if ((cached_facts.size() + 1) * 2 > cache_cells.size()) {
    GrowCache();
    cell = &FindCell(head, tail);
  }
  cell->head = head;
  cell->tail = tail;
  cell->facts = &cached_facts.emplace_back(WorkOutFacts(text.View()));
  return cell->facts;
}

void SetSlot(int s, std::string_view text) {
  slots.text[s].Assign(text);
  slots.facts[s] = FactsOf(slots.text[s]);
}

void SetSlotToEntry(int s, int k) {
  slots.text[s] = prepared.entry_text[k];
  slots.facts[s] = &prepared.entry_facts[k];
}

void BuildTitleMatcher(const std::string* search_names) {
  TitleMatcher& m = title_matcher;
  m = TitleMatcher();
  for (int k = 1; k <= prepared.count; ++k) {
    if (!prepared.matches[k]) continue;
    for (char c : search_names[k]) {
      uint8_t& cls = m.byte_class[static_cast<uint8_t>(c)];
      if (cls == 0) cls = static_cast<uint8_t>(m.classes++);
    }
  }
  // The names are upper case, so a title's lower-case letter is its
  // capital.
  for (int c = 'a'; c <= 'z'; ++c) m.byte_class[c] = m.byte_class[c - 32];

  // The trie; 0 in `next` means no edge yet (the root has no way in).
  std::vector<int> fail(1, 0);
  m.next.assign(m.classes, 0);
  m.found.assign(1, EntryMask());
  for (int k = 1; k <= prepared.count; ++k) {
    if (!prepared.matches[k]) continue;
    int state = 0;
    for (char c : search_names[k]) {
      const int cls = m.byte_class[static_cast<uint8_t>(c)];
      int16_t& edge = m.next[state * m.classes + cls];
      if (edge == 0) {
        edge = static_cast<int16_t>(m.found.size());
        m.found.emplace_back();
        fail.push_back(0);
        m.next.resize(m.next.size() + m.classes, 0);
      }
      state = m.next[state * m.classes + cls];
    }
    m.found[state].Add(k);
  }
  // Breadth first, each missing edge takes its fall-back's, and each state
  // also finds what its fall-back finds.
  std::vector<int> queue;
  for (int cls = 0; cls < m.classes; ++cls) {
    if (m.next[cls] != 0) queue.push_back(m.next[cls]);
  }
  for (size_t i = 0; i < queue.size(); ++i) {
    const int state = queue[i];
    m.found[state].AddAll(m.found[fail[state]]);
    for (int cls = 0; cls < m.classes; ++cls) {
      int16_t& edge = m.next[state * m.classes + cls];
      const int16_t fallback = m.next[fail[state] * m.classes + cls];
      if (edge != 0) {
        fail[edge] = fallback;
        queue.push_back(edge);
      } else {
        edge = fallback;
      }
    }
  }
  m.finds.assign(m.found.size(), 0);
  for (size_t state = 0; state < m.found.size(); ++state) {
    m.finds[state] = m.found[state].FirstFrom(0) != EntryMask::kNone;
  }
}

EntryMask TitleMatches(std::string_view title) {
  const TitleMatcher& m = title_matcher;
  EntryMask matches;
  int state = 0;
  for (char c : title) {
    state = m.next[state * m.classes + m.byte_class[static_cast<uint8_t>(c)]];
    if (m.finds[state]) matches.AddAll(m.found[state]);
  }
  return matches;
}

// The pairs whose old name slot `s` holds, looked up once per text for as
// long as the list stays as it is.
const std::vector<int>* PairsOf(int s) {
  TextFacts& facts = *slots.facts[s];
  const int generation = TheReplaceList().index_generation;
  if (facts.pairs_generation != generation) {
    facts.pairs = ReplacePairsOf(std::string(slots.text[s].View()));
    facts.pairs_generation = generation;
  }
  return facts.pairs;
}

// Search and replace: categories off the table go through the learned pairs and
// then, where the list does not know them, to the picker.
void SearchAndReplace(std::string_view title, CategoryRuleOptions* options) {
  bool any_unsettled = false;
  for (int s = 0; s < kCategorySlots; ++s) {
    const TextFacts& facts = *slots.facts[s];
    slots.settled[s] = facts.blank || facts.placeholder || facts.on_table;
    any_unsettled = any_unsettled || !slots.settled[s];
  }
  if (!any_unsettled) return;

  const ReplaceList& list = TheReplaceList();
  // Pairs learned while this recipe is asked about wait for the next one.
  const int count = list.replace_count;
  // Each slot goes through the pairs on its own: a pair applies to the
  // slot when its old name is what the earlier pairs left there.
  for (int s = 0; s < kCategorySlots; ++s) {
    for (int r = NextReplacePair(PairsOf(s), 2, count); r != 0;
         r = NextReplacePair(PairsOf(s), r + 1, count)) {
      SetSlot(s, list.new_names[r]);
      slots.kept[s] = true;
      slots.settled[s] = true;
    }
  }

  CategoryPicker ask = picker ? picker : PickCategory;
  for (int s = 0; s < kCategorySlots; ++s) {
    if (slots.settled[s]) continue;
    bool stop_asking = false;
    SetSlot(s, ask(title, slots.text[s].View(), &stop_asking));
    // Esc in the picker switches the feature off for the remaining slots.
    if (stop_asking) {
      options->search_replace = false;
      break;
    }
  }
}

// Subset change of slot `s` by every entry before `end` it has still to
// meet. A slot changes only into entries, so once changed it follows the
// facts of the entries' own texts.
void ChangeSubsetBefore(int s, int end) {
  if (slots.facts[s]->blank) return;
  for (;;) {
    const int k = slots.facts[s]->subset_entries.FirstFrom(slots.next_entry[s]);
    if (k >= end) return;
    SetSlotToEntry(s, k);
    slots.kept[s] = true;
    slots.next_entry[s] = k + 1;
  }
}

// Title match puts a table entry into the first slot when that is empty or
// the placeholder, else into the last empty slot.
void PlaceTitleCategory(int k) {
  int target = -1;
  if (slots.facts[0]->blank || slots.facts[0]->placeholder) {
    target = 0;
  } else {
    for (int s = kCategorySlots - 1; s >= 1; --s) {
      if (slots.facts[s]->blank) {
        target = s;
        break;
      }
    }
  }
  if (target < 0) return;
  SetSlotToEntry(target, k);
  slots.kept[target] = true;
  // The entry's own subset change leaves it as it is.
  slots.next_entry[target] = k + 1;
}

// The table walk: the entries one after another, each through title match,
// validity and subset change, so that later entries see what earlier ones
// made of a slot. Subset change of one slot depends on nothing but its own
// text, and title match only on which slots are blank and whether the first
// is the placeholder; so each slot is carried from one entry that changes
// it to the next, and the first slot is brought up to each title match.
void WalkTable(std::string_view title, const CategoryRuleOptions& options) {
  const bool change_subset = options.change_subset;
  if (!options.remove_invalid) {
    std::fill(slots.kept, slots.kept + kCategorySlots, true);
  } else {
    // A slot equal to an entry keeps its flag whenever in the walk that is
    // found, and a slot the walk changes is kept by the change: so the
    // validity of each slot can be settled once, before the walk.
    for (int s = 0; s < kCategorySlots; ++s) {
      if (slots.facts[s]->on_table) slots.kept[s] = true;
    }
  }
  std::fill(slots.next_entry, slots.next_entry + kCategorySlots, 1);

  if (options.title_match) {
    const EntryMask matches = TitleMatches(title);
    for (int k = matches.FirstFrom(1); k <= prepared.count;
         k = matches.FirstFrom(k + 1)) {
      if (change_subset) ChangeSubsetBefore(0, k);
      PlaceTitleCategory(k);
    }
  }
  if (!change_subset) return;
  for (int s = 0; s < kCategorySlots; ++s) {
    ChangeSubsetBefore(s, EntryMask::kNone);
  }
}

// Duplicates: a later copy of an earlier slot is not kept; case matters.
void DropDuplicates() {
  for (int s = kCategorySlots - 1; s >= 1; --s) {
    for (int earlier = 0; earlier < s; ++earlier) {
      if (slots.text[s] == slots.text[earlier]) slots.kept[s] = false;
    }
  }
}

// Closing the gaps: four rounds of moving each slot down into an empty one
// before it bring the categories to the front in their order.
void CloseGaps() {
  for (int round = 0; round < 4; ++round) {
    for (int s = kCategorySlots - 2; s >= 0; --s) {
      if (slots.facts[s]->blank) {
        std::swap(slots.text[s], slots.text[s + 1]);
        std::swap(slots.facts[s], slots.facts[s + 1]);
      }
    }
  }
}

void JoinSlots(CategoryLine* line) {
  char* out = line->text;
  for (int s = 0; s < kCategorySlots; ++s) {
    if (s > 0) *out++ = ',';
    std::memcpy(out, slots.text[s].chars, kCategoryWidth);
    out += kCategoryWidth;
  }
}

}  // namespace

void PrepareCategoryRules() {
  const mmdb::CategoryTable& table = mmdb::TheCategoryTable();
  prepared.count = std::max(table.category_count, 0);
  std::string search_names[mmdb::kCategoryTableSize];
  for (int k = 1; k <= prepared.count; ++k) {
    UpperInto(table.entries[k], &prepared.upper[k]);
    prepared.upper_trimmed[k].assign(TrimTrailing(prepared.upper[k]));
    std::string& search = search_names[k];
    search = prepared.upper_trimmed[k];
    if (!search.empty() && search.back() == 'S') search.pop_back();
    prepared.matches[k] = !search.empty();
    prepared.sorted[k - 1] = table.entries[k];
  }
  std::sort(prepared.sorted, prepared.sorted + prepared.count);
  for (int k = 1; k <= prepared.count; ++k) {
    prepared.entry_text[k].Assign(table.entries[k]);
    prepared.entry_facts[k] = WorkOutFacts(prepared.entry_text[k].View());
  }
  prepared.blank_facts = WorkOutFacts(kBlankSlot);
  BuildTitleMatcher(search_names);
  ClearCache();
}

void SetCategoryPicker(CategoryPicker new_picker) { picker = new_picker; }

bool CleanRecipeCategories(mmdb::RecipeIndexRecord& record,
                           CategoryRuleOptions* options, CategoryLines* lines) {
  // The facts of earlier recipes are not needed once this one begins.
  if (cached_facts.size() > kMaxCachedTexts) ClearCache();
  for (int s = 0; s < kCategorySlots; ++s) {
    SetSlot(s, mmdb::CategoryView(record, s + 1));
    slots.kept[s] = false;
    slots.settled[s] = false;
  }
  JoinSlots(&lines->old_line);

  const std::string_view title = mmdb::TitleView(record);
  if (options->search_replace) SearchAndReplace(title, options);
  WalkTable(title, *options);
  if (options->remove_duplicates) DropDuplicates();

  bool any_kept = false;
  for (int s = 0; s < kCategorySlots; ++s) {
    if (slots.kept[s]) {
      any_kept = true;
    } else {
      slots.text[s] = kBlankText;
      slots.facts[s] = &prepared.blank_facts;
    }
  }
  if (any_kept) CloseGaps();

  if (options->add_none_category &&
      std::all_of(slots.facts, slots.facts + kCategorySlots,
                  [](const TextFacts* facts) { return facts->blank; })) {
    SetSlot(0, kPlaceholderCategory);
  }

  for (int s = 0; s < kCategorySlots; ++s) {
    mmdb::SetCategoryText(record, s + 1, slots.text[s].View());
  }
  JoinSlots(&lines->new_line);
  return lines->old_line.View() != lines->new_line.View();
}

}  // namespace catclean
