// The five category slots of generated recipes. With quirks on, the slots
// hold what the category cleaner has to repair: names not on the table,
// partial names ("Cake" for "Cakes"), other case ("CAKES"), the placeholder
// in mixed case, repeats within a recipe, empty slots before filled ones,
// and fields whose length byte disagrees with their text.
#ifndef TOOLS_CATEGORY_MAKER_H_
#define TOOLS_CATEGORY_MAKER_H_

#include <array>
#include <string>
#include <vector>

#include "tools/random_source.h"
#include "tools/record_layout.h"

namespace tools {

struct RecipeCategories {
  std::vector<std::string> slots;  // always five; "" is an empty slot
  std::array<FieldOddity, kCategorySlots> oddities;
};

class CategoryMaker {
 public:
  CategoryMaker(std::vector<std::string> table, bool quirks);

  RecipeCategories Make(RandomSource* random) const;

 private:
  std::string OneName(const std::vector<std::string>& earlier,
                      RandomSource* random) const;
  std::string DistinctValidName(const std::vector<std::string>& earlier,
                                RandomSource* random) const;
  FieldOddity MakeOddity(const std::string& slot, RandomSource* random) const;

  std::vector<std::string> table_;
  std::vector<std::string> off_table_;
  bool quirks_;
};

}  // namespace tools

#endif  // TOOLS_CATEGORY_MAKER_H_
