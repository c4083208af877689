// The replacement of INDEX.MME killed between every pair of its steps: at
// each stop the database still has a complete index, the old one or the new
// one, no backup is lost, and the next run puts everything right.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "mmdb/index_backup.h"
#include "mmdb/recipe_index.h"
#include "mmdb/tests/mmdb_test_support.h"
#include "platform/file_step.h"
#include "platform/failure.h"
#include "shell/program_end.h"
#include "tests/support/program_run.h"

namespace mmdb {
namespace {

using mmdb_testing::IndexBytes;

constexpr int kRecipes = 4;

int steps_taken = 0;
int kill_at = 0;

// Each step of the run counts; the one numbered kill_at never happens.
void Step() {
  if (++steps_taken == kill_at) raise(SIGKILL);
}
int FileStep(platform::FileStep, const std::string&) {
  Step();
  return 0;
}

std::string Changed(const std::string& index) {
  std::string result = index.substr(0, kRecordSize);
  for (size_t at = kRecordSize; at < index.size(); at += kRecordSize) {
    RecipeIndexRecord record;
    index.copy(record.bytes, kRecordSize, at);
    SetCategoryText(record, 2, "Crashed");
    result += mmdb_testing::RecordBytes(record);
  }
  return result;
}

// The cleaning run's part in one database, with a step between all of its
// own actions; the platform adds one before each directory change.
void RunReplacement() {
  Step();
  std::string chosen = PrepareIndexBackup("DB\\", "RX");
  Step();
  platform::DosFile old_index, new_index;
  BeginNewIndex("DB\\", "RX", chosen, old_index, new_index);
  Step();
  RecipeIndexRecord record;
  for (int32_t n = 2; n <= RecordCount(old_index); ++n) {
    ReadRecord(old_index, n, &record);
    SetCategoryText(record, 2, "Crashed");
    WriteRecord(new_index, n, record);
    Step();
  }
  old_index.Close();
  new_index.Close();
  Step();
  CommitIndexReplacement("DB\\", chosen);
  Step();
}

class IndexCrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mmdb_testing::StartProgram("RBRX", mmdb_testing::kCleaningSection);
  }
  void TearDown() override {
    platform::SetFileStepHook(nullptr);
    platform::SetFailureHandler(nullptr);
  }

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

  // Runs the replacement in a child that is killed at step `k`. True when
  // the child was killed, false when it ran to its end.
  bool RunChildKilledAt(int k) {
    pid_t pid = fork();
    if (pid == 0) {
      steps_taken = 0;
      kill_at = k;
      platform::SetFileStepHook(FileStep);
      try {
        RunReplacement();
      } catch (const shell::ProgramEnd&) {
        _exit(3);  // an error report
      }
      _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the run failed at step " << k;
    return false;
  }

  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files;
    for (const std::string& name : scratch_.List("DB")) {
      files[name] = scratch_.Read("DB/" + name);
    }
    return files;
  }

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

  testing_support::ScratchDirectory scratch_;
  const std::string old_ = IndexBytes(kRecipes + 1, 1);
  const std::string backup0_ = IndexBytes(3, 2);
  const std::string backup1_ = IndexBytes(2, 3);
};

TEST_F(IndexCrashTest, KilledBetweenAnyTwoStepsNothingIsLost) {
  int k = 1;
  for (; k < 100; ++k) {
    MakeDatabase();
    if (!RunChildKilledAt(k)) break;
    ExpectNothingLost("killed at step " + std::to_string(k));

    // The next run starts from what was left and finishes the job.
    RunReplacement();
    ExpectNothingLost("the run after step " + std::to_string(k));
    EXPECT_EQ(scratch_.Read("DB/INDEX.MME"), Changed(old_));
    EXPECT_FALSE(scratch_.Exists("DB/INDEX.NEW"));
  }
  // Prepare, begin, each record, close and commit, with the directory
  // steps between them: far more than a handful of stops.
  EXPECT_GT(k, 15) << "the run stopped after only " << k - 1 << " steps";
  EXPECT_LT(k, 100) << "the run never ended";

  // Unharmed, the run leaves old index and backups shifted up one slot.
  std::map<std::string, std::string> expected = {{"INDEX.MME", Changed(old_)},
                                                 {"INDEXOLD.RX0", old_},
                                                 {"INDEXOLD.RX1", backup0_},
                                                 {"INDEXOLD.RX2", backup1_}};
  EXPECT_EQ(Files(), expected);
}

}  // namespace
}  // namespace mmdb
