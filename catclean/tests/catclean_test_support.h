// What the catclean tests share: a fresh RBRX state with the error trap and
// the key table in place, the category table and the replace list filled
// in memory, and recipe records built from their title and categories.
#ifndef CATCLEAN_TESTS_CATCLEAN_TEST_SUPPORT_H_
#define CATCLEAN_TESTS_CATCLEAN_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catclean/category_rules.h"
#include "catclean/rbrx_profile.h"
#include "catclean/replace_list.h"
#include "mmdb/category_table.h"
#include "mmdb/recipe_record.h"
#include "platform/screen.h"
#include "shell/error_trap.h"
#include "shell/keys.h"
#include "shell/profile.h"
#include "shell/state.h"
#include "tests/support/program_state.h"

namespace catclean_testing {

// A fresh state whose options 1 to 8 are the characters of `options`.
inline void StartState(std::string_view options) {
  testing_support::StartProgramState(catclean::RbrxProfile(), options);
}

inline std::string Padded(std::string_view name) {
  std::string padded(name.substr(0, mmdb::kCategoryWidth));
  padded.resize(mmdb::kCategoryWidth, ' ');
  return padded;
}

inline void SetTable(const std::vector<std::string>& names) {
  mmdb::CategoryTable& table = mmdb::TheCategoryTable();
  table.category_count = static_cast<int>(names.size());
  for (size_t k = 0; k < names.size(); ++k) {
    table.entries[k + 1] = Padded(names[k]);
  }
  catclean::PrepareCategoryRules();
}

// The list in memory only: record 1 the header, then the pairs.
inline void SetPairs(
    const std::vector<std::pair<std::string, std::string>>& pairs) {
  catclean::ReplaceList& list = catclean::TheReplaceList();
  list.old_names[1] = Padded("OLDCAT");
  list.new_names[1] = Padded("NEWCAT");
  for (size_t i = 0; i < pairs.size(); ++i) {
    list.old_names[i + 2] = Padded(pairs[i].first);
    list.new_names[i + 2] = Padded(pairs[i].second);
  }
  list.replace_count = static_cast<int>(pairs.size()) + 1;
  list.next_replace_record = list.replace_count + 1;
  catclean::IndexReplacePairs();
}

// A record whose bytes outside the interpreted fields follow a pattern,
// with the title and up to five categories set as the suite writes them.
inline mmdb::RecipeIndexRecord MakeRecipe(
    std::string_view title, const std::vector<std::string>& categories) {
  mmdb::RecipeIndexRecord record;
  for (int i = 0; i < mmdb::kRecordSize; ++i) {
    record.bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  }
  record.bytes[121] = 0;
  record.bytes[122] = 0;
  mmdb::SetTitleText(record, title);
  for (int k = 1; k <= mmdb::kCategorySlots; ++k) {
    mmdb::SetCategoryText(
        record, k,
        k <= static_cast<int>(categories.size()) ? categories[k - 1] : "");
  }
  return record;
}

}  // namespace catclean_testing

#endif  // CATCLEAN_TESTS_CATCLEAN_TEST_SUPPORT_H_
