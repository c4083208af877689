// The bounded random campaign of bad input, what libFuzzer does in the
// clang build: every reader of the suite fed broken and arbitrary bytes,
// through the whole program. Each case must end as promised (see
// bad_input_cases.h); a failing input is kept in the temporary folder for
// the fuzz target of its reader to replay.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <ostream>

#include "reliability/bad_input_cases.h"
#include "reliability/bad_input_inputs.h"
#include "reliability/campaign_setting.h"

namespace reliability {
namespace {

// No case comes near this; it ends a hang as a failure, not a CI timeout.
constexpr unsigned kCaseWatchdogSeconds = 120;

struct Campaign {
  const char* name;
  std::string (*input)(Random&);
  BadInputCase run;
  int ci_cases;
};

// Failures name the case, not its bytes.
void PrintTo(const Campaign& c, std::ostream* os) { *os << c.name; }

std::string KeepInput(const Campaign& campaign, uint64_t seed, int index,
                      const std::string& input) {
  const std::string path =
      (std::filesystem::temp_directory_path() /
       ("mm-bad-input-" + std::string(campaign.name) + "-" +
        std::to_string(seed) + "-" + std::to_string(index) + ".bin"))
          .string();
  std::ofstream out(path, std::ios::binary);
  out.write(input.data(), static_cast<std::streamsize>(input.size()));
  return path;
}

class BadInputCampaignTest : public testing::TestWithParam<Campaign> {};

TEST_P(BadInputCampaignTest, EveryInputEndsAsPromised) {
  const Campaign& campaign = GetParam();
  const uint64_t seed = CampaignSeed();
  Random random(seed);
  const int cases = CaseCount(campaign.ci_cases);
  std::map<std::string, int> outcomes;
  int failures = 0;
  for (int i = 0; i < cases; ++i) {
    const std::string input = campaign.input(random);
    alarm(kCaseWatchdogSeconds);
    const CaseResult result = campaign.run(input);
    alarm(0);
    ++outcomes[result.outcome];
    if (result.problem.empty()) continue;
    if (++failures <= 3) {
      ADD_FAILURE() << campaign.name << " case " << i << " of seed " << seed
                    << ", input kept in " << KeepInput(campaign, seed, i, input)
                    << ":\n"
                    << result.problem;
    }
  }
  std::cout << campaign.name << " campaign, seed " << seed << ": " << cases
            << " cases, " << failures << " broke the promise\n";
  for (const auto& [outcome, count] : outcomes) {
    std::cout << "  " << count << "  " << outcome << "\n";
  }
  RecordProperty("cases", cases);
  EXPECT_EQ(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, BadInputCampaignTest,
    testing::Values(
        Campaign{"Index", RandomIndex, IndexCase, 200},
        Campaign{"CategoryFile", RandomCategoryFile, CategoryFileCase, 400},
        Campaign{"ReplaceList", RandomReplaceList, ReplaceListCase, 400},
        Campaign{"ParameterFile", RandomParameterFile, ParameterFileCase, 600},
        Campaign{"Colors", RandomColors, ColorsCase, 300},
        Campaign{"SortedFile", RandomSortedFile, SortedFileCase, 400},
        Campaign{"KeyDecoder", RandomKeyInput, KeyDecoderCase, 20000}),
    [](const testing::TestParamInfo<Campaign>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace reliability
