#include "tools/category_maker.h"

#include <algorithm>

#include "tools/ascii_case.h"
#include "tools/category_names.h"
#include "tools/food_words.h"

namespace tools {
namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A name that is part of a table name, or contains one: "Cake" for
// "Cakes", "Main" for "Main dish", "Rices" for "Rice".
std::string Partial(const std::string& name, RandomSource* random) {
  if (name.size() > 3 && name.back() == 's') {
    return name.substr(0, name.size() - 1);
  }
  if (name.size() > 4) {
    return name.substr(0, static_cast<size_t>(random->Between(
                              3, static_cast<int>(name.size()) - 1)));
  }
  return name + "s";
}

int FilledSlots(RandomSource* random) {
  const uint32_t r = random->Below(100);
  if (r < 4) return 0;
  if (r < 34) return 1;
  if (r < 64) return 2;
  if (r < 82) return 3;
  if (r < 93) return 4;
  return 5;
}

// The cleaner's own spelling mostly; others come from hand edits.
std::string Placeholder(RandomSource* random) {
  static const std::vector<std::string> others = {"RX_NONE", "rx_none",
                                                  "Rx_None", "rX_nOnE"};
  return random->Percent(60) ? "Rx_none" : random->Pick(others);
}

}  // namespace

CategoryMaker::CategoryMaker(std::vector<std::string> table, bool quirks)
    : table_(std::move(table)), quirks_(quirks) {
  for (const std::string& name : OffTableCategoryNames()) {
    if (!Contains(table_, name)) off_table_.push_back(name);
  }
  if (off_table_.empty()) off_table_.push_back("Unfiled");
}

RecipeCategories CategoryMaker::Make(RandomSource* random) const {
  RecipeCategories result;
  if (quirks_ && random->PerMille(15)) {
    // A recipe an earlier cleaning run left with only the placeholder.
    result.slots = {Placeholder(random)};
    result.slots.resize(kCategorySlots);
    return result;
  }
  int filled = FilledSlots(random);
  if (!quirks_) {
    // A clean database: every recipe has at least one distinct table name.
    filled = std::min(std::max(filled, 1), static_cast<int>(table_.size()));
  }
  for (int i = 0; i < filled; ++i) {
    std::string name = quirks_ ? OneName(result.slots, random)
                               : DistinctValidName(result.slots, random);
    result.slots.push_back(std::move(name));
  }
  if (quirks_ && filled > 0 && filled < kCategorySlots &&
      random->PerMille(60)) {
    const auto gap = static_cast<int>(random->Below(filled));
    result.slots.insert(result.slots.begin() + gap, "");
  }
  result.slots.resize(kCategorySlots);
  if (quirks_) {
    for (int k = 0; k < kCategorySlots; ++k) {
      result.oddities[k] = MakeOddity(result.slots[k], random);
    }
  }
  return result;
}

std::string CategoryMaker::OneName(const std::vector<std::string>& earlier,
                                   RandomSource* random) const {
  const uint32_t kind = random->Below(100);
  if (kind >= 93 && !earlier.empty()) return random->Pick(earlier);
  if (kind == 92) return Placeholder(random);
  if (table_.empty() || (kind >= 78 && kind < 85)) {
    return random->Pick(off_table_);
  }
  const std::string& valid = random->Pick(table_);
  if (kind >= 85 && kind < 89) return Partial(valid, random);
  if (kind >= 89 && kind < 92)
    return random->Below(3) != 0 ? AsciiUpper(valid) : AsciiLower(valid);
  return valid;
}

std::string CategoryMaker::DistinctValidName(
    const std::vector<std::string>& earlier, RandomSource* random) const {
  // The caller never asks for more names than the table holds, so a free
  // one exists; start at a random entry and walk on to it.
  const auto size = static_cast<uint32_t>(table_.size());
  uint32_t index = random->Below(size);
  while (Contains(earlier, table_[index])) index = (index + 1) % size;
  return table_[index];
}

FieldOddity CategoryMaker::MakeOddity(const std::string& slot,
                                      RandomSource* random) const {
  FieldOddity oddity;
  if (slot.empty()) {
    // A removed category whose characters were never blanked.
    if (random->PerMille(5)) oddity.tail = random->Pick(off_table_);
  } else if (random->PerMille(10)) {
    oddity.tail = random->Pick(LeftoverTails());
  } else if (random->PerMille(5)) {
    oddity.length_byte = random->Between(kCategoryWidth + 1, 255);
  }
  return oddity;
}

}  // namespace tools
