// One slip of the keyboard between two words, and the slip neighbours of
// a vocabulary.
#include "dupfind/similar_slips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dupfind::IsOneSlip;

struct SlipCase {
  const char* a;
  const char* b;
  bool slip;
};

TEST(SimilarSlipsTest, OneSlip) {
  const SlipCase cases[] = {
      {"CHOCOLATE", "CHOCLATE", true},    // a letter missing
      {"CHOCOLATE", "CHOCOLLATE", true},  // a letter doubled
      {"CHOCOLATE", "CHOCOLARE", true},   // a letter changed
      {"CHOCOLATE", "CHOCOALTE", true},   // two letters swapped
      {"CHOCOLATE", "HOCOLATE", true},    // the first letter missing
      {"CHOCOLATE", "XHOCOLATE", false},  // the first letter changed
      {"ROASTED", "TOASTED", false},
      {"CHOCOLATE", "CHOCOLATE", false},  // no slip at all
      {"CHOCOLATE", "CHOCLAATE", false},  // two slips
      {"CHOCOLATE", "CHOCOLTAE", true},
      {"CHOCOLATE", "CHOOCLATE", true},
      {"CHOCOLATE", "CHOCALOTE", false},  // swapped, but not neighbours
      {"BUTTER", "BUTTERS", true},
      {"GRAVY2", "GRAVY", false},  // digits are no letters
  };
  for (const SlipCase& c : cases) {
    EXPECT_EQ(IsOneSlip(c.a, c.b), c.slip) << c.a << " and " << c.b;
    EXPECT_EQ(IsOneSlip(c.b, c.a), c.slip) << c.b << " and " << c.a;
  }
}

TEST(SimilarSlipsTest, NeighboursNeedSixLetters) {
  const std::vector<std::string> words = {"CHOCOLATE", "CHOCLATE", "BEEF",
                                          "BEER",      "KABOB",    "KAOBB",
                                          "PATTY",     "PARTY"};
  // KABOB and KAOBB were written KABOBS and KAOBBS; PATTY was PATTIES but
  // PARTY has five letters.
  const std::vector<uint8_t> written = {9, 8, 4, 4, 6, 6, 7, 5};
  const dupfind::SlipNeighbours slips(words, written);
  EXPECT_TRUE(slips.Near(0, 1));
  EXPECT_TRUE(slips.Near(1, 0));
  EXPECT_FALSE(slips.Near(2, 3));
  EXPECT_TRUE(slips.Near(4, 5));
  EXPECT_FALSE(slips.Near(6, 7));
  EXPECT_EQ(slips.Of(0).size(), 1u);
  EXPECT_TRUE(slips.Of(2).empty());
}

}  // namespace
