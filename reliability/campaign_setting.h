// How long the campaigns run. CI runs each in a bounded time; the
// environment makes them longer: MM_CAMPAIGN_SCALE multiplies every count,
// MM_KILLS sets the kills per program of the kill campaign outright.
#ifndef RELIABILITY_CAMPAIGN_SETTING_H_
#define RELIABILITY_CAMPAIGN_SETTING_H_

#include <cstdint>
#include <string>

namespace reliability {

// MM_CAMPAIGN_SCALE, at least 1 (1 when unset or unreadable).
int CampaignScale();

// True in the sanitizer build, whose programs run several times slower:
// the campaigns then use smaller inputs, not fewer trials.
bool SanitizerBuild();

// The kills per program: MM_KILLS when set, else `ci_kills` times the
// scale.
int KillTarget(int ci_kills);

// `ci_cases` (half in the sanitizer build) times the scale.
int CaseCount(int ci_cases);

// MM_CAMPAIGN_SEED when set (to replay a campaign), else a fresh seed; the
// campaigns print the seed they used.
uint64_t CampaignSeed();

// The folder of the suite's programs (MM_BIN_DIR, set by the test runner).
std::string ProgramDirectory();

}  // namespace reliability

#endif  // RELIABILITY_CAMPAIGN_SETTING_H_
