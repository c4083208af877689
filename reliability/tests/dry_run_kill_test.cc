// Dry runs of the real RBRX and ORDL stopped at random moments by each
// signal a run cleans up on, and killed outright: a dry run never changes a
// database, an interrupted one leaves no scratch folder in TMPDIR, and
// what a killed one leaves is removed by the next dry run's start.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "reliability/batch_process.h"
#include "reliability/campaign_setting.h"
#include "reliability/tests/fault_fixture.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGKILL};

class DryRunKillTest : public FaultTest,
                       public testing::WithParamInterface<Program> {
 protected:
  // The scratch folders in TMPDIR.
  std::set<std::string> ScratchFolders() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(tmp_)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("mm-dry-run.")) names.insert(name);
    }
    return names;
  }

  std::string tmp_;
};

TEST_P(DryRunKillTest, NoDatabaseChangesAndNoScratchFolderOutlivesItsRun) {
  const Program program = GetParam();
  if (!fs::exists(ProgramDirectory() + "/RBRX")) {
    GTEST_SKIP() << "no programs in " << ProgramDirectory();
  }
  MakeDatabases("", SanitizerBuild() ? 400 : 1500);
  WriteParameters(program);
  tmp_ = scratch_.path() + "/TMP";
  fs::create_directory(tmp_);
  const std::vector<std::string> args = {"--batch", "--dry-run"};

  // The length of a whole dry run, for the moments of the signals.
  const auto start = std::chrono::steady_clock::now();
  const BatchOutcome whole = RunBatchProcess(program, args, tmp_);
  const auto length = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(whole.status, 0) << whole.err;
  ASSERT_TRUE(ScratchFolders().empty());

  const uint64_t seed = CampaignSeed();
  std::printf("dry-run kill campaign seed %llu\n",
              static_cast<unsigned long long>(seed));
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<long long> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(length).count());
  std::map<int, int> stopped, ended_first;
  int left_by_kills = 0;
  const int trials = CaseCount(30);
  for (int trial = 0; trial < trials; ++trial) {
    const int sig = kSignals[trial % std::size(kSignals)];
    SCOPED_TRACE("trial " + std::to_string(trial) + ", " + sigabbrev_np(sig));
    // What earlier kills left may stay while a run is stopped before its
    // start has removed it; what this run adds is what counts.
    const std::set<std::string> before = ScratchFolders();
    fs::remove("TMP001.TXT");
    fs::remove("TMP001.SRT");
    BatchProcess run(program, args, tmp_);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    // SIGKILL as a machine going down gives it: to the sort child too.
    kill(sig == SIGKILL ? -run.pid() : run.pid(), sig);
    const BatchOutcome outcome = run.Wait();
    ASSERT_NE(outcome.status, -1) << "the run never ended";
    if (outcome.status != 128 + sig) {
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      ++ended_first[sig];
    } else {
      ++stopped[sig];
    }
    ExpectUntouched(0);
    ExpectUntouched(1);
    std::set<std::string> added = ScratchFolders();
    for (const std::string& name : before) added.erase(name);
    if (sig == SIGKILL) {
      left_by_kills += static_cast<int>(added.size());
    } else {
      EXPECT_TRUE(added.empty()) << "an interrupt left " << *added.begin();
      if (outcome.status == 128 + sig) {
        EXPECT_FALSE(fs::exists("TMP001.TXT"));
        EXPECT_FALSE(fs::exists("TMP001.SRT"));
      }
    }
  }
  // The next dry run, left alone, takes away what the kills left.
  const BatchOutcome last = RunBatchProcess(program, args, tmp_);
  EXPECT_EQ(last.status, 0) << last.err;
  // Only a folder killed in the moment it was made may stay, holding
  // nothing but its lock in the making: the next dry run ten minutes on
  // takes it away.
  int half_made = 0;
  for (const std::string& name : ScratchFolders()) {
    for (const auto& entry : fs::directory_iterator(tmp_ + "/" + name)) {
      EXPECT_EQ(entry.path().filename(), "LOCK.part")
          << name << " of a killed run stayed";
    }
    ++half_made;
  }
  ExpectUntouched(0);
  ExpectUntouched(1);

  std::printf("%s dry runs: %d trials;", ProfileOf(program).program_code.data(),
              trials);
  for (int sig : kSignals) {
    std::printf(" %s %d stopped, %d ended first;", sigabbrev_np(sig),
                stopped[sig], ended_first[sig]);
  }
  std::printf(
      " scratch folders left by SIGKILL %d, removed by the next dry run but "
      "%d killed in the making\n",
      left_by_kills, half_made);
}

INSTANTIATE_TEST_SUITE_P(Programs, DryRunKillTest,
                         testing::Values(Program::kRbrx, Program::kOrdl),
                         [](const auto& param_info) {
                           return std::string(
                               ProfileOf(param_info.param).program_code);
                         });

}  // namespace
}  // namespace reliability
