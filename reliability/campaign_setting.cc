/*
 * Turns environment variables into the counts, seed and program folder the campaigns run with. The
 * scale multiplies the built-in counts, while a kill count given outright is taken as it is.
 */
#include "reliability/campaign_setting.h"

#include <chrono>
#include <cstdlib>

namespace reliability {
namespace {

// The whole text must be a positive decimal number: "20x", "0" and "-3" each give the fallback.
long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  return (end && *end == '\0' && value > 0) ? value : fallback;
}

}  // namespace

int CampaignScale() {
  return static_cast<int>(EnvNumber("MM_CAMPAIGN_SCALE", 1));
}

bool SanitizerBuild() {
#ifdef MM_SANITIZER_BUILD
  return true;
#else
  return false;
#endif
}

int KillTarget(int ci_kills) {
  return static_cast<int>(
      EnvNumber("MM_KILLS", static_cast<long>(ci_kills) * CampaignScale()));
}

int CaseCount(int ci_cases) {
  // The sanitizer build's runs are slower; half as many keeps its CI share
  // near the plain build's.
  const int base = SanitizerBuild() ? (ci_cases + 1) / 2 : ci_cases;
  // Halving rounds up, so one case stays one: 5 cases at scale 2 give 6 in the sanitizer build.
  return base * CampaignScale();
}

uint64_t CampaignSeed() {
  const char* text = std::getenv("MM_CAMPAIGN_SEED");
  if (text && *text) return std::strtoull(text, nullptr, 10);
  return static_cast<uint64_t>(
      std::chrono::steady_clock::now().time_since_epoch().count());
}

std::string ProgramDirectory() {
  const char* dir = std::getenv("MM_BIN_DIR");
  return dir ? dir : MM_DEFAULT_BIN_DIR;
}

}  // namespace reliability
