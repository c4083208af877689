/*
 * Checks the two category name lists: CategoryTableNames for size, distinctness, name width and
 * order, and OffTableCategoryNames for sharing no name with the table. A smaller table is expected
 * to be a prefix of a larger one, so comparing with the 150-name table stands for the smaller
 * sizes too.
 */
#include "tools/category_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace tools {
namespace {

TEST(CategoryTableNamesTest, GivesTheAskedCountOfDistinctShortNames) {
  for (int count : {0, 1, 40, 72, 73, 149, 150}) {
    SCOPED_TRACE(count);
    const auto names = CategoryTableNames(count);
    ASSERT_EQ(names.size(), static_cast<size_t>(count));
    const std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size());
    for (const std::string& name : names) {
      EXPECT_FALSE(name.empty());
      EXPECT_LE(name.size(), 11u) << name;
      EXPECT_NE(name.back(), ' ') << name;
    }
  }
}

TEST(CategoryTableNamesTest, SmallerTablesArePrefixesOfLargerOnes) {
  const auto large = CategoryTableNames(150);
  const auto small = CategoryTableNames(90);
  EXPECT_TRUE(std::equal(small.begin(), small.end(), large.begin()));
  // Counts out of range are clamped, not refused: 200 gives 150 names and -5 gives none.
  EXPECT_EQ(CategoryTableNames(200).size(), 150u);
  EXPECT_TRUE(CategoryTableNames(-5).empty());
}

TEST(CategoryTableNamesTest, CakesComesBeforeCheesecakes) {
  const auto names = CategoryTableNames(10);
  const auto cakes = std::find(names.begin(), names.end(), "Cakes");
  const auto cheesecakes = std::find(names.begin(), names.end(), "Cheesecakes");
  ASSERT_NE(cakes, names.end());
  ASSERT_NE(cheesecakes, names.end());
  // Orders positions in the list, not texts; the asserts above keep end() out of the comparison.
  EXPECT_LT(cakes, cheesecakes);
  EXPECT_NE(std::find(names.begin(), names.end(), "Appetizers"), names.end());
}

TEST(OffTableCategoryNamesTest, NeverOnAnyTable) {
  const auto table = CategoryTableNames(150);
  const std::set<std::string> on_table(table.begin(), table.end());
  ASSERT_FALSE(OffTableCategoryNames().empty());
  for (const std::string& name : OffTableCategoryNames()) {
    EXPECT_EQ(on_table.count(name), 0u) << name;
    EXPECT_LE(name.size(), 11u) << name;
  }
}

}  // namespace
}  // namespace tools
