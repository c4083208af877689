// The swap that makes a new index live, step by step: the order of its file
// steps, every step failing with every error a disk gives, file systems
// without links, symbolic links and the permissions of the index.
#include "mmdb/index_swap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "mmdb/index_backup.h"
#include "mmdb/index_file_steps.h"
#include "mmdb/recipe_index.h"
#include "mmdb/tests/failure_trap.h"
#include "mmdb/tests/mmdb_test_support.h"
#include "platform/failure.h"
#include "tests/support/file_faults.h"
#include "tests/support/scratch_directory.h"

namespace mmdb {
namespace {

using mmdb_testing::FailureOf;
using mmdb_testing::IndexBytes;
using mmdb_testing::ReportedFailure;
using platform::FileStep;
using testing_support::FileFaults;

constexpr int kRecipes = 4;

std::string Changed(const std::string& index) {
  return mmdb_testing::WithCategory(index, "Swapped");
}

// A file system with links, and one without (vfat, exFAT), where every
// link fails as it does there.
struct Links {
  std::string name;
  bool available;
};
const Links kWithLinks = {"with links", true};
const Links kWithoutLinks = {"without links", false};

void PlanFileSystem(FileFaults& faults, const Links& links) {
  if (!links.available) mmdb_testing::PlanWithoutLinks(faults);
}

class IndexSwapTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeDatabase(); }

  // Two backups of the program and the index they were made from.
  void MakeDatabase() {
    std::filesystem::remove_all(scratch_.path() + "/DB");
    scratch_.Write("DB/INDEX.MME", old_);
    scratch_.Write("DB/INDEXOLD.RX0", backup0_);
    scratch_.Write("DB/INDEXOLD.RX1", backup1_);
  }

  // One run's part in the database, as the cleaning run makes it: the
  // failure it ended in, none when it ended normally.
  std::optional<ReportedFailure> Run() {
    return FailureOf(
        [] { mmdb_testing::ReplaceIndex("DB\\", "RX", 2, "Swapped"); });
  }
  // The first steps of such a run, up to the commit.
  std::string Begin() {
    const std::string chosen =
        PrepareIndexBackup("DB\\", "RX", 0, {}, RealIndexSteps());
    platform::DosFile old_index, new_index;
    BeginNewIndex("DB\\", chosen, old_index, new_index, {}, RealIndexSteps());
    mmdb_testing::CopyRecordsChanging(old_index, new_index, 2, "Swapped");
    return chosen;
  }

  std::map<std::string, std::string> Files(const std::string& folder = "DB") {
    return scratch_.Contents(folder);
  }

  struct stat Stat(const std::string& name) {
    struct stat st {};
    EXPECT_EQ(lstat((scratch_.path() + "/" + name).c_str(), &st), 0) << name;
    return st;
  }

  // What must hold after any run, failed or not: a complete index is live,
  // the index before the run and both backups are each somewhere, and no
  // backup is a second name of the live index.
  void ExpectNothingLost(const std::string& live_before) {
    std::map<std::string, std::string> files = Files();
    ASSERT_TRUE(files.count("INDEX.MME"));
    const std::string& live = files["INDEX.MME"];
    EXPECT_TRUE(live == live_before || live == Changed(live_before));
    std::set<std::string> kept;
    for (const auto& [name, bytes] : files) {
      if (name == "INDEX.NEW") continue;
      EXPECT_TRUE(name == "INDEX.MME" || name.rfind("INDEXOLD.RX", 0) == 0)
          << name;
      EXPECT_NE(name, "INDEXOLD.RX_") << "a copy is left";
      kept.insert(bytes);
      if (name == "INDEX.MME") continue;
      struct stat a = Stat("DB/" + name), b = Stat("DB/INDEX.MME");
      EXPECT_FALSE(a.st_ino == b.st_ino)
          << name << " is a second name of the live index";
    }
    EXPECT_TRUE(kept.count(old_)) << "the old index is lost";
    EXPECT_TRUE(kept.count(backup0_)) << "a backup is lost";
    EXPECT_TRUE(kept.count(backup1_)) << "a backup is lost";
  }

  mmdb_testing::FailureTrap trap_;
  testing_support::ScratchDirectory scratch_;
  const std::string old_ = IndexBytes(kRecipes + 1, 1);
  const std::string backup0_ = IndexBytes(3, 2);
  const std::string backup1_ = IndexBytes(2, 3);
  const std::map<std::string, std::string> done_ = {
      {"INDEX.MME", Changed(old_)},
      {"INDEXOLD.RX0", old_},
      {"INDEXOLD.RX1", backup0_},
      {"INDEXOLD.RX2", backup1_}};
};

// The order is the promise: each file is on the disk before a name leads
// to it. Leaving out any one sync changes this list.
TEST_F(IndexSwapTest, TheSwapSyncsEachStepBeforeTheNext) {
  struct Case {
    Links links;
    std::vector<std::string> steps;
  } cases[] = {
      {kWithLinks,
       {"change mode INDEX.NEW", "sync INDEX.NEW", "remove INDEXOLD.RX0",
        "link INDEXOLD.RX0", "sync directory DB", "rename over INDEX.MME",
        "sync directory DB"}},
      {kWithoutLinks,
       {"change mode INDEX.NEW", "sync INDEX.NEW", "remove INDEXOLD.RX0",
        "link INDEXOLD.RX0", "create INDEXOLD.RX_", "change mode INDEXOLD.RX_",
        "sync INDEXOLD.RX_", "rename INDEXOLD.RX0", "sync directory DB",
        "rename over INDEX.MME", "sync directory DB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.links.name);
    MakeDatabase();
    const std::string chosen = Begin();
    FileFaults faults;
    PlanFileSystem(faults, c.links);
    CommitIndexReplacement("DB\\", chosen, RealIndexSteps());
    EXPECT_EQ(faults.DirectoryLog(), c.steps);
    EXPECT_EQ(scratch_.Read("DB/INDEXOLD.RX0"), old_);
    EXPECT_EQ(Stat("DB/INDEXOLD.RX0").st_nlink, 1u);
  }
}

// Every step of the run, from the scan of the slots to the last sync,
// failing in turn with each error a disk gives: the run never claims a
// success it did not have, the report names the failing call's error, the
// old index stays live with nothing lost, and the next run finishes.
TEST_F(IndexSwapTest, AnyFailingStepEndsInTheReportWithNothingLost) {
  const int kErrors[] = {ENOSPC, EIO, EACCES, EROFS, ENOENT, EPERM};
  int runs = 0;
  int failed_runs = 0;
  for (const Links& links : {kWithLinks, kWithoutLinks}) {
    MakeDatabase();
    std::vector<std::string> steps;
    {
      FileFaults faults;
      PlanFileSystem(faults, links);
      ASSERT_EQ(Run(), std::nullopt);
      steps = faults.Log();
    }
    EXPECT_EQ(Files(), done_);
    ASSERT_GT(steps.size(), 20u);
    for (size_t k = 1; k <= steps.size(); ++k) {
      for (int err : kErrors) {
        const std::string what = links.name + ", " + steps[k - 1] + " (step " +
                                 std::to_string(k) + ") failing with " +
                                 strerror(err);
        SCOPED_TRACE(what);
        MakeDatabase();
        std::optional<ReportedFailure> failure;
        ++runs;
        {
          FileFaults faults;
          PlanFileSystem(faults, links);
          faults.FailStep(static_cast<int>(k), err);
          failure = Run();
        }
        ExpectNothingLost(old_);
        const bool looked_up = steps[k - 1].rfind("stat ", 0) == 0;
        const bool linked = steps[k - 1].rfind("link ", 0) == 0;
        if (!failure) {
          // Only a fault the swap goes round (a link refused: it copies)
          // or an answer taken as it came (no such file) lets the run
          // finish, and then the job is done.
          EXPECT_TRUE((linked && (err == EPERM || !links.available)) ||
                      (looked_up && err == ENOENT))
              << "a failure went unreported";
          EXPECT_EQ(Files(), done_);
        } else {
          ++failed_runs;
          const int code = failure->code;
          // A look that says "no such file" about a file that is there
          // lets the next step meet it.
          if (!(looked_up && err == ENOENT && code == 58)) {
            EXPECT_EQ(code, platform::DosErrorFromErrno(err, false));
            EXPECT_EQ(failure->reason, strerror(err));
          }
        }
        const std::string live_before = scratch_.Read("DB/INDEX.MME");
        ASSERT_EQ(Run(), std::nullopt) << "the next run failed";
        ExpectNothingLost(old_);
        EXPECT_EQ(scratch_.Read("DB/INDEX.MME"), Changed(old_));
        EXPECT_EQ(scratch_.Read("DB/INDEXOLD.RX0"), live_before);
        EXPECT_FALSE(scratch_.Exists("DB/INDEX.NEW"));
        if (HasFailure()) return;
      }
    }
  }
  EXPECT_GT(failed_runs, 200);
  std::printf(
      "fault campaign: %d runs, %d error reports, %d done round the "
      "fault\n",
      runs, failed_runs, runs - failed_runs);
}

TEST_F(IndexSwapTest, ASymbolicLinkKeepsLeadingToTheLiveIndex) {
  for (const Links& links : {kWithLinks, kWithoutLinks}) {
    SCOPED_TRACE(links.name);
    std::filesystem::remove_all(scratch_.path() + "/DB");
    std::filesystem::remove_all(scratch_.path() + "/REAL");
    scratch_.Write("REAL/INDEX.MME", old_);
    scratch_.Write("REAL/INDEXOLD.RX0", backup0_);
    scratch_.MakeDirectory("DB");
    std::filesystem::create_symlink("../REAL/INDEX.MME",
                                    scratch_.path() + "/DB/INDEX.MME");
    {
      FileFaults faults;
      PlanFileSystem(faults, links);
      ASSERT_EQ(Run(), std::nullopt);
    }
    EXPECT_TRUE(S_ISLNK(Stat("DB/INDEX.MME").st_mode));
    EXPECT_EQ(scratch_.List("DB"), std::vector<std::string>{"INDEX.MME"});
    std::map<std::string, std::string> expected = {{"INDEX.MME", Changed(old_)},
                                                   {"INDEXOLD.RX0", old_},
                                                   {"INDEXOLD.RX1", backup0_}};
    EXPECT_EQ(Files("REAL"), expected);
    EXPECT_EQ(scratch_.Read("DB/INDEX.MME"), Changed(old_));
  }
}

TEST_F(IndexSwapTest, ALinkToAnIndexOfAnotherNameIsRefusedUntouched) {
  std::filesystem::remove_all(scratch_.path() + "/DB");
  scratch_.Write("REAL/RECIPES.IDX", old_);
  scratch_.MakeDirectory("DB");
  std::filesystem::create_symlink("../REAL/RECIPES.IDX",
                                  scratch_.path() + "/DB/INDEX.MME");
  std::optional<ReportedFailure> failure = Run();
  ASSERT_TRUE(failure) << "the run went on";
  EXPECT_EQ(failure->code, platform::kErrPathFileAccess);
  EXPECT_EQ(scratch_.List("DB"), std::vector<std::string>{"INDEX.MME"});
  std::map<std::string, std::string> expected = {{"RECIPES.IDX", old_}};
  EXPECT_EQ(Files("REAL"), expected);
}

TEST_F(IndexSwapTest, TheNewIndexKeepsTheModeAndGroupOfTheOld) {
  // A group of the user's other than the file's own, where there is one;
  // root may give any.
  gid_t group = getegid();
  std::vector<gid_t> groups(64);
  int n = getgroups(static_cast<int>(groups.size()), groups.data());
  for (int i = 0; i < n; ++i) {
    if (groups[i] != getegid()) group = groups[i];
  }
  if (geteuid() == 0) group = 4242;
  for (const Links& links : {kWithLinks, kWithoutLinks}) {
    SCOPED_TRACE(links.name);
    MakeDatabase();
    const std::string live = scratch_.path() + "/DB/INDEX.MME";
    ASSERT_EQ(chmod(live.c_str(), 0640), 0);
    ASSERT_EQ(chown(live.c_str(), static_cast<uid_t>(-1), group), 0);
    {
      FileFaults faults;
      PlanFileSystem(faults, links);
      ASSERT_EQ(Run(), std::nullopt);
    }
    for (const char* name : {"DB/INDEX.MME", "DB/INDEXOLD.RX0"}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(Stat(name).st_mode & 07777, 0640u);
      EXPECT_EQ(Stat(name).st_gid, group);
    }
  }
}

TEST_F(IndexSwapTest, ALinkLeftByASwapKilledBeforeItsRenameIsNoBackup) {
  // What a swap killed between its link and its rename leaves.
  ASSERT_EQ(std::filesystem::remove(scratch_.path() + "/DB/INDEXOLD.RX1"),
            true);
  std::filesystem::rename(scratch_.path() + "/DB/INDEXOLD.RX0",
                          scratch_.path() + "/DB/INDEXOLD.RX1");
  std::filesystem::create_hard_link(scratch_.path() + "/DB/INDEX.MME",
                                    scratch_.path() + "/DB/INDEXOLD.RX0");
  scratch_.Write("DB/INDEX.NEW", Changed(old_));
  ASSERT_EQ(Run(), std::nullopt);
  std::map<std::string, std::string> expected = {{"INDEX.MME", Changed(old_)},
                                                 {"INDEXOLD.RX0", old_},
                                                 {"INDEXOLD.RX1", backup0_}};
  EXPECT_EQ(Files(), expected);
  EXPECT_EQ(Stat("DB/INDEXOLD.RX0").st_nlink, 1u);
}

// The commit tells the run which backup it kept, from what the swap did: a
// run's summary names no backup where the swap found no index to keep
// (with links; without them the copy of the missing index fails).
TEST_F(IndexSwapTest, TheCommitSaysWhichBackupTheSwapKept) {
  for (const Links& links : {kWithLinks, kWithoutLinks}) {
    for (const bool index_gone : {false, true}) {
      if (index_gone && !links.available) continue;
      SCOPED_TRACE(links.name + (index_gone ? ", index gone" : ""));
      MakeDatabase();
      FileFaults faults;
      PlanFileSystem(faults, links);
      const std::string chosen = Begin();
      if (index_gone) {
        std::filesystem::remove(scratch_.path() + "/DB/INDEX.MME");
      }
      EXPECT_EQ(CommitIndexReplacement("DB\\", chosen, RealIndexSteps()),
                index_gone ? "" : "INDEXOLD.RX0");
      EXPECT_EQ(Files()["INDEX.MME"], Changed(old_));
      EXPECT_EQ(Files().count("INDEXOLD.RX0"), index_gone ? 0u : 1u);
    }
  }
}

TEST_F(IndexSwapTest, AFailedRotationEndsTheRunAtTheRenameThatFailed) {
  FileFaults faults;
  faults.FailEvery(FileStep::kRename, "INDEXOLD.RX2", EIO);
  std::optional<ReportedFailure> failure = Run();
  ASSERT_TRUE(failure) << "the run went on";
  EXPECT_EQ(failure->code, platform::kErrDeviceIo);
  EXPECT_NE(failure->subject.find("/DB/INDEXOLD.RX1"), std::string::npos)
      << failure->subject;
  std::map<std::string, std::string> expected = {{"INDEX.MME", old_},
                                                 {"INDEXOLD.RX0", backup0_},
                                                 {"INDEXOLD.RX1", backup1_}};
  EXPECT_EQ(Files(), expected);
}

// The swap's steps return their failures as codes; the failure reported
// still names the file the failing step worked on and the system's reason.
TEST_F(IndexSwapTest, AFailingStepNamesItsFileAndReason) {
  FileFaults faults;
  faults.FailEvery(FileStep::kRenameOver, "INDEX.MME", EIO);
  std::optional<ReportedFailure> failure = Run();
  ASSERT_TRUE(failure) << "the run went on";
  EXPECT_EQ(failure->code, platform::kErrDeviceIo);
  ASSERT_GE(failure->subject.size(), 13u) << failure->subject;
  EXPECT_EQ(failure->subject.substr(failure->subject.size() - 13),
            "/DB/INDEX.NEW");
  EXPECT_EQ(failure->reason, "Input/output error");
}

}  // namespace
}  // namespace mmdb
