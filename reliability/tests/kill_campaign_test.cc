// RBRX and ORDL, the real programs on a pseudo-terminal, killed with
// SIGKILL at random moments of their runs on two generated databases: after
// every kill each database has a complete index, the old or the processed
// one, nothing of the old index or the earlier backups is missing, and a
// normal run finishes the job from what the kill left.
#include "reliability/kill_campaign.h"

#include <gtest/gtest.h>

#include <iostream>
#include <ostream>

#include "reliability/campaign_setting.h"
#include "reliability/index_check.h"
#include "tests/support/program_run.h"

namespace reliability {

// Failures name the program, not the address of the function that makes
// its campaign (found by argument lookup, so outside the unnamed namespace).
static void PrintTo(KillProgram (*make)(), std::ostream* os) {
  *os << make().name;
}

namespace {

constexpr int kCiKills = 200;

// A few thousand recipes over the two databases; the sanitizer build's
// programs are slower, so they get smaller databases and as many kills.
int RecipesPerDatabase() { return SanitizerBuild() ? 400 : 1500; }

sorter::TitleFilterOptions OrdlFilters() {
  sorter::TitleFilterOptions options;
  options.and_to_ampersand = true;
  options.tilde_to_comma = true;
  options.remove_duplicate_spaces = true;
  options.filter_characters = "!#" + std::string(13, ' ');
  return options;
}

KillProgram Rbrx() {
  // Cleaning with every rule but the picker, which would wait for a key.
  return {"RBRX",
          "RX",
          "RBRX.PRM",
          {"N", "Y", "Y", "N", "Y", "Y", "Y", "Y"},
          "had their categories zapped",
          CheckCleaned};
}

KillProgram Ordl() {
  return {"ORDL",
          "DL",
          "ORDL.PRM",
          {"N", "Y", "N", "Y", "Y", "Y", OrdlFilters().filter_characters},
          "Your database(s) have been sorted and filtered.",
          [](std::string_view before, std::string_view after) {
            return CheckSorted(before, after, OrdlFilters());
          }};
}

class KillCampaignTest : public testing::TestWithParam<KillProgram (*)()> {};

TEST_P(KillCampaignTest, EveryKillLeavesACompleteIndexAndLosesNothing) {
  const KillProgram program = GetParam()();
  testing_support::ScratchDirectory scratch;
  const uint64_t seed = CampaignSeed();
  KillCampaign campaign(program, scratch.path(), seed);
  ASSERT_TRUE(campaign.Prepare(RecipesPerDatabase()))
      << campaign.figures().Summary();
  const int kills = KillTarget(kCiKills);
  campaign.Run(kills);

  const KillFigures& figures = campaign.figures();
  std::cout << program.name << " kill campaign, seed " << seed << ", "
            << RecipesPerDatabase() << " recipes per database\n"
            << figures.Summary();
  RecordProperty("kills", figures.kills);
  RecordProperty("losses", figures.losses);
  RecordProperty("states", static_cast<int>(figures.states.size()));
  EXPECT_GE(figures.kills, kills);
  EXPECT_EQ(figures.losses, 0);
  EXPECT_EQ(figures.broken_indexes, 0);
  EXPECT_EQ(figures.failed_follow_ups, 0);
  EXPECT_TRUE(figures.problems.empty()) << figures.Summary();
  // The kills landed all over the run: before the first database was
  // replaced and after.
  bool saw_old = false, saw_new = false;
  for (const auto& [state, count] : figures.states) {
    saw_old = saw_old || state.rfind("old", 0) == 0;
    saw_new = saw_new || state.rfind("new", 0) == 0;
  }
  EXPECT_TRUE(saw_old && saw_new) << figures.Summary();
}

INSTANTIATE_TEST_SUITE_P(
    Programs, KillCampaignTest, testing::Values(&Rbrx, &Ordl),
    [](const testing::TestParamInfo<KillProgram (*)()>& param_info) {
      return param_info.param().name;
    });

}  // namespace
}  // namespace reliability
