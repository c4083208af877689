// The groups of the similar-titles report, from the sets of the titles
// and the similar pairs of sets.
#include "dupfind/similar_groups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dupfind::FormSimilarGroups;
using dupfind::kNoSet;
using dupfind::SimilarGroups;

// Each group as "head:member/score,member/score".
std::vector<std::string> Described(const SimilarGroups& groups) {
  std::vector<std::string> text;
  for (uint32_t g = 0; g < groups.group_count(); ++g) {
    std::string line = std::to_string(groups.titles[groups.starts[g]]) + ":";
    for (uint32_t k = groups.starts[g] + 1; k < groups.starts[g + 1]; ++k) {
      if (k > groups.starts[g] + 1) line += ",";
      line += std::to_string(groups.titles[k]) + "/" +
              std::to_string(groups.scores[k]);
    }
    text.push_back(line);
  }
  return text;
}

struct GroupCase {
  const char* what;
  std::vector<uint32_t> set_of_title;
  uint32_t set_count;
  std::vector<dupfind::SimilarPair> pairs;
  std::vector<std::string> groups;
};

TEST(SimilarGroupsTest, Groups) {
  const GroupCase cases[] = {
      {"titles of one set form a group; a title of no set is left out",
       {0, 1, 0, kNoSet, 0},
       2,
       {},
       {"0:2/100,4/100"}},
      {"no chaining: 2 is like 1 but not like the head 0",
       {0, 1, 2},
       3,
       {{0, 1, 96}, {1, 2, 96}},
       {"0:1/96"}},
      {"highest score first, then file order",
       {0, 1, 2, 0},
       3,
       {{0, 1, 96}, {0, 2, 98}},
       {"0:3/100,2/98,1/96"}},
      {"a title in a group heads none: 1 stays with 0, 2 is alone",
       {0, 1, 2},
       3,
       {{0, 1, 96}, {1, 2, 99}},
       {"0:1/96"}},
      {"a title left out by its first head may head a group of its own",
       {0, 1, 2, 3},
       4,
       {{0, 3, 96}, {1, 2, 96}},
       {"0:3/96", "1:2/96"}},
      {"a title with nothing like it forms no group", {0, 1}, 2, {}, {}},
  };
  for (const GroupCase& c : cases) {
    EXPECT_EQ(
        Described(FormSimilarGroups(c.set_of_title, c.set_count, c.pairs)),
        c.groups)
        << c.what;
  }
}

// 120 titles of one dish: groups of 50 at most, each of the titles that
// follow its head, and every title in one of them.
TEST(SimilarGroupsTest, NoGroupAboveFiftyTitles) {
  std::vector<uint32_t> set_of_title(120, 0);
  // A slip of the dish sorts among them (title 30), like "Chilli".
  set_of_title[30] = 1;
  const SimilarGroups groups = FormSimilarGroups(set_of_title, 2, {{0, 1, 98}});
  ASSERT_EQ(groups.group_count(), 3u);
  EXPECT_EQ(groups.starts[1] - groups.starts[0], 50u);
  EXPECT_EQ(groups.starts[2] - groups.starts[1], 50u);
  EXPECT_EQ(groups.starts[3] - groups.starts[2], 20u);
  std::vector<int> seen(120, 0);
  for (uint32_t title : groups.titles) ++seen[title];
  EXPECT_EQ(seen, std::vector<int>(120, 1));
  // The first group holds titles 0 to 49 with the slip among them, after
  // the titles that score 100.
  EXPECT_EQ(groups.titles[groups.starts[1] - 1], 30u);
  EXPECT_EQ(groups.scores[groups.starts[1] - 1], 98);
  EXPECT_EQ(groups.titles[groups.starts[1]], 50u);
}

}  // namespace
