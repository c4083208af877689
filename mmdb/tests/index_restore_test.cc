// Going back to a backup, stopped between every pair of its file steps: at
// each stop INDEX.MME is the index it replaces or the backup, and no index
// is lost.
#include "mmdb/index_restore.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "mmdb/tests/failure_trap.h"
#include "mmdb/tests/mmdb_test_support.h"
#include "platform/file_step.h"
#include "tests/support/scratch_directory.h"

namespace mmdb {
namespace {

using mmdb_testing::IndexBytes;

int steps_taken = 0;
int kill_at = 0;

// Every file step of the platform counts; the one numbered kill_at never
// happens.
int Step(platform::FileStep, const std::string&) {
  if (++steps_taken == kill_at) raise(SIGKILL);
  return 0;
}

class IndexRestoreTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::SetFileStepHook(nullptr); }

  // Two backups, the placeholder and the INDEX.NEW of an interrupted run.
  void MakeDatabase() {
    std::filesystem::remove_all(scratch_.path() + "/DB");
    scratch_.Write("DB/INDEX.MME", live_);
    scratch_.Write("DB/INDEXOLD.RX0", backup0_);
    scratch_.Write("DB/INDEXOLD.RX1", backup1_);
    scratch_.Write("DB/INDEXOLD.RX2", "");
    scratch_.Write("DB/INDEX.NEW", IndexBytes(9, 9));
  }

  // Restores INDEXOLD.RX1 in a child stopped at step `k`. True when it was
  // stopped, false when it ran to its end.
  bool RestoreStoppedAt(int k) {
    return mmdb_testing::KilledInChild(
        [&] {
          steps_taken = 0;
          kill_at = k;
          platform::SetFileStepHook(Step);
          mmdb::RestoreReport report;
          RestoreIndexBackup("DB\\", "RX", {.slot = 1, .options = {}}, &report);
        },
        "the restore stopped at step " + std::to_string(k));
  }

  std::map<std::string, std::string> Files() { return scratch_.Contents("DB"); }

  void ExpectNothingLost(const std::string& when) {
    SCOPED_TRACE(when);
    std::map<std::string, std::string> files = Files();
    ASSERT_TRUE(files.count("INDEX.MME"));
    EXPECT_TRUE(files["INDEX.MME"] == live_ || files["INDEX.MME"] == backup1_);
    std::set<std::string> kept;
    for (const auto& [name, bytes] : files) {
      if (name == "INDEX.NEW" || bytes.empty()) continue;
      EXPECT_TRUE(bytes == live_ || bytes == backup0_ || bytes == backup1_)
          << name << " is no whole index";
      kept.insert(bytes);
    }
    EXPECT_TRUE(kept.count(live_)) << "the live index is lost";
    EXPECT_TRUE(kept.count(backup0_)) << "a backup is lost";
    EXPECT_TRUE(kept.count(backup1_)) << "the backup is lost";
  }

  mmdb_testing::FailureTrap trap_;
  testing_support::ScratchDirectory scratch_;
  const std::string live_ = IndexBytes(5, 1);
  const std::string backup0_ = IndexBytes(3, 2);
  const std::string backup1_ = IndexBytes(2, 3);
};

TEST_F(IndexRestoreTest, StoppedBetweenAnyTwoStepsNoIndexIsLost) {
  int k = 1;
  for (; k < 1000; ++k) {
    MakeDatabase();
    if (!RestoreStoppedAt(k)) break;
    ExpectNothingLost("stopped at step " + std::to_string(k));
  }
  // The rotation, the placeholder, the sync, the link and the renames.
  EXPECT_GT(k, 6) << "the restore stopped after only " << k - 1 << " steps";
  EXPECT_LT(k, 1000) << "the restore never ended";

  // Unharmed: the backup is live, the index it replaced is the newest
  // backup, and the backup itself moved up with the others.
  std::map<std::string, std::string> expected = {{"INDEX.MME", backup1_},
                                                 {"INDEXOLD.RX0", live_},
                                                 {"INDEXOLD.RX1", backup0_},
                                                 {"INDEXOLD.RX2", backup1_}};
  EXPECT_EQ(Files(), expected);
}

}  // namespace
}  // namespace mmdb
