// The replacement of INDEX.MME killed before every one of its file steps,
// on a file system with hard links and on one without: at each stop the
// database still has a complete index, the old one or the new one, no
// backup is lost, and the next run puts everything right.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mmdb/tests/failure_trap.h"
#include "mmdb/tests/mmdb_test_support.h"
#include "platform/file_step.h"
#include "tests/support/file_faults.h"
#include "tests/support/scratch_directory.h"

namespace mmdb {
namespace {

using mmdb_testing::IndexBytes;

constexpr int kRecipes = 4;

void PlanFileSystem(testing_support::FileFaults& faults, bool links) {
  if (!links) mmdb_testing::PlanWithoutLinks(faults);
}

std::string Changed(const std::string& index) {
  return mmdb_testing::WithCategory(index, "Crashed");
}

// The cleaning run's part in one database.
void RunReplacement() {
  mmdb_testing::ReplaceIndex("DB\\", "RX", 2, "Crashed", {},
                             /*sync_each=*/true);
}

class IndexCrashTest : public ::testing::TestWithParam<bool> {
 protected:
  // Two backups, a placeholder and a longer INDEX.NEW left by an earlier
  // interrupted run.
  void MakeDatabase() {
    std::filesystem::remove_all(scratch_.path() + "/DB");
    scratch_.Write("DB/INDEX.MME", old_);
    scratch_.Write("DB/INDEXOLD.RX0", backup0_);
    scratch_.Write("DB/INDEXOLD.RX1", backup1_);
    scratch_.Write("DB/INDEXOLD.RX2", "");
    scratch_.Write("DB/INDEX.NEW", IndexBytes(kRecipes + 5, 9));
  }

  // Runs the replacement in a child that is killed before its file step
  // `k`. True when the child was killed, false when it ran to its end.
  bool RunChildKilledAt(int k) {
    return mmdb_testing::KilledInChild(
        [&] {
          testing_support::FileFaults faults;
          PlanFileSystem(faults, GetParam());
          faults.FailStep(k, testing_support::kKillHere);
          RunReplacement();
        },
        "the run stopped at step " + std::to_string(k));
  }

  std::map<std::string, std::string> Files() { return scratch_.Contents("DB"); }

  // A complete index is live, every backup is whole, and the old index and
  // both earlier backups are each somewhere.
  void ExpectNothingLost(const std::string& when) {
    SCOPED_TRACE(when);
    std::map<std::string, std::string> files = Files();
    ASSERT_TRUE(files.count("INDEX.MME"));
    const std::string& live = files["INDEX.MME"];
    EXPECT_TRUE(live == old_ || live == Changed(old_));
    std::set<std::string> kept;
    for (const auto& [name, bytes] : files) {
      if (name == "INDEX.NEW") continue;
      EXPECT_EQ(name.rfind("INDEX", 0), 0u) << name;
      if (name != "INDEX.MME" && !bytes.empty()) {
        EXPECT_TRUE(bytes == old_ || bytes == backup0_ || bytes == backup1_ ||
                    bytes == Changed(old_))
            << name << " is no whole backup";
      }
      kept.insert(bytes);
    }
    EXPECT_TRUE(kept.count(old_)) << "the old index is lost";
    EXPECT_TRUE(kept.count(backup0_)) << "a backup is lost";
    EXPECT_TRUE(kept.count(backup1_)) << "a backup is lost";
  }

  // At the end of a run no backup is a second name of the live index,
  // which the recipe program changes in place.
  void ExpectNoBackupSharesTheLiveIndex() {
    struct stat live;
    ASSERT_EQ(stat((scratch_.path() + "/DB/INDEX.MME").c_str(), &live), 0);
    for (const std::string& name : scratch_.List("DB")) {
      if (name == "INDEX.MME") continue;
      struct stat st;
      ASSERT_EQ(stat((scratch_.path() + "/DB/" + name).c_str(), &st), 0);
      EXPECT_NE(st.st_ino, live.st_ino) << name;
    }
  }

  mmdb_testing::FailureTrap trap_;
  testing_support::ScratchDirectory scratch_;
  const std::string old_ = IndexBytes(kRecipes + 1, 1);
  const std::string backup0_ = IndexBytes(3, 2);
  const std::string backup1_ = IndexBytes(2, 3);
};

TEST_P(IndexCrashTest, KilledBeforeAnyFileStepNothingIsLost) {
  int k = 1;
  for (; k < 200; ++k) {
    MakeDatabase();
    if (!RunChildKilledAt(k)) break;
    ExpectNothingLost("killed at step " + std::to_string(k));

    // The next run starts from what was left and finishes the job.
    {
      testing_support::FileFaults faults;
      PlanFileSystem(faults, GetParam());
      RunReplacement();
    }
    ExpectNothingLost("the run after step " + std::to_string(k));
    ExpectNoBackupSharesTheLiveIndex();
    EXPECT_EQ(scratch_.Read("DB/INDEX.MME"), Changed(old_));
    EXPECT_FALSE(scratch_.Exists("DB/INDEX.NEW"));
    EXPECT_FALSE(scratch_.Exists("DB/INDEXOLD.RX_"));
  }
  // Prepare, begin, each record, close and commit: far more than a handful
  // of stops.
  EXPECT_GT(k, 30) << "the run stopped after only " << k - 1 << " steps";
  EXPECT_LT(k, 200) << "the run never ended";
  std::printf("killed before each of %d file steps\n", k - 1);

  // Unharmed, the run leaves old index and backups shifted up one slot.
  std::map<std::string, std::string> expected = {{"INDEX.MME", Changed(old_)},
                                                 {"INDEXOLD.RX0", old_},
                                                 {"INDEXOLD.RX1", backup0_},
                                                 {"INDEXOLD.RX2", backup1_}};
  EXPECT_EQ(Files(), expected);
  ExpectNoBackupSharesTheLiveIndex();
}

// The stops that matter most are the steps of the swap itself, each in its
// place: the new index synced, the backup linked (or copied and synced),
// the folder synced, the rename, the folder synced.
TEST_P(IndexCrashTest, TheKillsFallOnEveryStepOfTheSwapInOrder) {
  MakeDatabase();
  testing_support::FileFaults faults;
  PlanFileSystem(faults, GetParam());
  RunReplacement();
  const std::vector<std::string> swap =
      GetParam()
          ? std::vector<std::string>{"sync INDEX.NEW", "link INDEXOLD.RX0",
                                     "sync directory DB",
                                     "rename over INDEX.MME",
                                     "sync directory DB"}
          : std::vector<std::string>{
                "sync INDEX.NEW",    "link INDEXOLD.RX0",
                "sync INDEXOLD.RX_", "rename INDEXOLD.RX0",
                "sync directory DB", "rename over INDEX.MME",
                "sync directory DB"};
  // The swap's steps, in order, come last among the run's own.
  std::vector<std::string> log = faults.DirectoryLog();
  std::vector<std::string> last;
  for (const std::string& step : log) {
    if (std::find(swap.begin(), swap.end(), step) != swap.end()) {
      last.push_back(step);
    }
  }
  ASSERT_GE(last.size(), swap.size());
  last.erase(last.begin(), last.end() - static_cast<long>(swap.size()));
  EXPECT_EQ(last, swap);
  EXPECT_EQ(log.back(), "sync directory DB");
}

INSTANTIATE_TEST_SUITE_P(FileSystems, IndexCrashTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                           return param_info.param ? "WithLinks"
                                                   : "WithoutLinks";
                         });

}  // namespace
}  // namespace mmdb
