// The duplicate rule on its own: which two neighbouring lines of the
// sorted work file count as potential duplicates, with and without subset
// matches.
#include "dupfind/duplicate_rule.h"

#include <gtest/gtest.h>

#include <ostream>

#include "dupfind/tests/dupfind_test_support.h"

namespace {

using dupfind_testing::CaseName;
using dupfind_testing::Line;
using dupfind_testing::Titled;

struct RuleCase {
  const char* name;
  bool subsets;
  Line head;
  Line next;
  bool duplicate;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class DuplicateRuleTest : public testing::TestWithParam<RuleCase> {};

TEST_P(DuplicateRuleTest, Decides) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(
      dupfind::IsPotentialDuplicate(c.head.Text(), c.next.Text(), c.subsets),
      c.duplicate);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicateRuleTest,
    testing::Values(RuleCase{"EqualKeysDifferentTitles", false,
                             Titled("PIE", "Pie"), Titled("PIE", "pie"), true},
                    RuleCase{"KeysDifferInCase", false, Titled("PIE", "Pie"),
                             Titled("Pie", "Pie"), false},
                    RuleCase{"NextKeyInHead", true,
                             Titled("PIE CRUST", "Pie Crust"),
                             Titled("PIE", "Pie"), true},
                    RuleCase{"HeadKeyInNext", true, Titled("PIE", "Pie"),
                             Titled("PIE CRUST", "Pie Crust"), true},
                    // The title column keeps its case, so an upper-case key
                    // does not meet a title in mixed case.
                    RuleCase{"KeySearchIsByExactBytes", true,
                             Titled("TART", "Tart"), Titled("XTRA", "Tart"),
                             false},
                    RuleCase{"KeyInTheNumberColumn",
                             true,
                             Titled("1,2", "1,2", 3),
                             {"WAFFLES", "Waffles", 1234, "C:\\MM\\"},
                             true},
                    RuleCase{"SubsetsOff", false, Titled("PIE", "Pie"),
                             Titled("PIE CRUST", "Pie Crust"), false}),
    CaseName<RuleCase>);

}  // namespace
