#include "platform/dry_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/dos_file.h"
#include "platform/interrupt_cleanup.h"
#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::ScratchDirectory;

// A scratch directory as the current directory, with TMPDIR a folder of it,
// so the dry runs' scratch folders can be counted.
class DryRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TMPDIR");
    had_tmpdir_ = old != nullptr;
    if (had_tmpdir_) old_tmpdir_ = old;
    dir_.MakeDirectory("tmp");
    dir_.MakeDirectory("DB");
    tmp_ = dir_.path() + "/tmp";
    setenv("TMPDIR", tmp_.c_str(), 1);
  }
  void TearDown() override {
    EndDryRun();
    if (had_tmpdir_) {
      setenv("TMPDIR", old_tmpdir_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

  std::set<std::string> InTmp() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(tmp_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // A dry run that has written a new index into its scratch folder.
  static void DryRunWithAnIndex() {
    std::string error;
    ASSERT_TRUE(StartDryRun(&error)) << error;
    std::string scratch;
    ASSERT_TRUE(NewScratchFile("DB\\INDEX.NEW", &scratch));
    DosFile index;
    ASSERT_TRUE(index.Open(scratch, OpenMode::kCreateNew));
    ASSERT_TRUE(index.Write(std::string(634, 'x')));
    ASSERT_TRUE(index.Close());
  }

  // Runs a dry run in a child that ends the way `end` ends it.
  static int ChildDryRun(void (*end)()) {
    const pid_t child = fork();
    if (child == 0) {
      const rlimit no_core = {0, 0};  // SIGQUIT leaves no core file
      setrlimit(RLIMIT_CORE, &no_core);
      InstallInterruptCleanup();
      std::string error;
      std::string scratch;
      if (!StartDryRun(&error) || !NewScratchFile("DB\\INDEX.NEW", &scratch)) {
        _exit(3);
      }
      DosFile index;
      if (!index.Open(scratch, OpenMode::kCreateNew)) _exit(4);
      index.Write("half an index");
      index.Close();
      end();
      _exit(5);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }

  ScratchDirectory dir_;
  std::string tmp_;
  bool had_tmpdir_ = false;
  std::string old_tmpdir_;
};

TEST_F(DryRunTest, TheScratchFolderIsLockedWhileTheRunLivesAndGoesAtItsEnd) {
  DryRunWithAnIndex();
  const std::set<std::string> names = InTmp();
  ASSERT_EQ(names.size(), 1u);
  const std::string folder = tmp_ + "/" + *names.begin();
  EXPECT_TRUE(names.begin()->starts_with("mm-dry-run."));
  std::ifstream lock_file(folder + "/LOCK");
  pid_t pid = 0;
  EXPECT_TRUE(lock_file >> pid);
  EXPECT_EQ(pid, getpid());
  EXPECT_TRUE(fs::exists(folder + "/1.NEW"));
  // Another open of LOCK cannot take the lock the run holds.
  const int other = open((folder + "/LOCK").c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
  EndDryRun();
  EXPECT_TRUE(InTmp().empty());
}

// Every signal the runs clean up on takes the scratch folder along, the
// new index in it included.
TEST_F(DryRunTest, AnInterruptedDryRunLeavesNoScratchFolder) {
  static int signal_number;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(sigabbrev_np(sig));
    signal_number = sig;
    const int status = ChildDryRun([] { raise(signal_number); });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_TRUE(InTmp().empty());
  }
}

TEST_F(DryRunTest, TheNextDryRunRemovesWhatAKilledOneLeft) {
  const int status = ChildDryRun([] { raise(SIGKILL); });
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  ASSERT_EQ(InTmp().size(), 1u);
  const std::string stale = *InTmp().begin();
  std::string error;
  ASSERT_TRUE(StartDryRun(&error)) << error;
  const std::set<std::string> names = InTmp();
  EXPECT_EQ(names.size(), 1u);
  EXPECT_FALSE(names.count(stale)) << "the killed run's folder is still there";
}

// Only what is provably a dead dry run's folder goes: the name, a folder
// and no link, a LOCK nobody holds, nothing in it but what a run makes.
TEST_F(DryRunTest, NothingThatIsNotProvablyADeadRunsFolderIsRemoved) {
  // A dry run that is still running keeps its folder (it is started
  // first, as its own start would remove the dead run's folder below).
  int ready[2], finish[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(finish), 0);
  const pid_t live = fork();
  if (live == 0) {
    std::string error;
    char byte = StartDryRun(&error) ? 'y' : 'n';
    (void)!write(ready[1], &byte, 1);
    (void)!read(finish[0], &byte, 1);
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  const auto folder_with = [&](const std::string& name,
                               std::initializer_list<const char*> files) {
    fs::create_directory(tmp_ + "/" + name);
    for (const char* file : files) {
      std::ofstream(tmp_ + "/" + name + "/" + file) << "1234\n";
    }
  };
  folder_with("mm-dry-run.noLock", {"1.NEW"});
  folder_with("mm-dry-run.others", {"LOCK", "1.NEW", "NOTES.TXT"});
  folder_with("mm-dry-run.subdir", {"LOCK"});
  fs::create_directory(tmp_ + "/mm-dry-run.subdir/2.NEW");
  folder_with("mm-dry-run.toolong", {"LOCK"});
  folder_with("elsewhere", {"LOCK", "1.NEW"});
  fs::create_directory_symlink(tmp_ + "/elsewhere",
                               tmp_ + "/mm-dry-run.linked");
  std::ofstream(tmp_ + "/mm-dry-run.afile0") << "not a folder";
  folder_with("mm-dry-run.dead01", {"LOCK", "1.NEW", "2.NEW"});
  std::set<std::string> before = InTmp();
  before.erase("mm-dry-run.dead01");
  if (geteuid() == 0) {
    // Another user's folder is never ours, LOCK or not.
    folder_with("mm-dry-run.nobody", {"LOCK"});
    ASSERT_EQ(chown((tmp_ + "/mm-dry-run.nobody").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown((tmp_ + "/mm-dry-run.nobody/LOCK").c_str(), 65534, 65534),
              0);
    before.insert("mm-dry-run.nobody");
  }
  std::string error;
  ASSERT_TRUE(StartDryRun(&error)) << error;
  std::set<std::string> after = InTmp();
  EXPECT_EQ(after.size(), before.size() + 1);
  for (const std::string& name : before) {
    EXPECT_TRUE(after.count(name)) << name << " was removed";
  }
  EXPECT_FALSE(after.count("mm-dry-run.dead01"));
  EXPECT_TRUE(fs::exists(tmp_ + "/elsewhere/1.NEW"));
  EXPECT_TRUE(fs::exists(tmp_ + "/mm-dry-run.others/NOTES.TXT"));
  EXPECT_TRUE(fs::exists(tmp_ + "/mm-dry-run.others/1.NEW"));
  (void)!write(finish[1], "x", 1);
  waitpid(live, nullptr, 0);
}

// A run killed in the moment it made its folder leaves it without its
// LOCK: removed once it has stood still for ten minutes, never before
// (it may be a run that is making it now).
TEST_F(DryRunTest, AFolderKilledInTheMakingGoesOnceItIsOld) {
  const auto half_made = [&](const std::string& name, bool with_part,
                             time_t age) {
    const std::string folder = tmp_ + "/" + name;
    fs::create_directory(folder);
    if (with_part) std::ofstream(folder + "/LOCK.part") << "";
    const timespec times[2] = {{time(nullptr) - age, 0},
                               {time(nullptr) - age, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
  };
  half_made("mm-dry-run.empty1", false, 3600);
  half_made("mm-dry-run.lpart1", true, 3600);
  half_made("mm-dry-run.fresh1", false, 10);
  half_made("mm-dry-run.fresh2", true, 10);
  std::string error;
  ASSERT_TRUE(StartDryRun(&error)) << error;
  const std::set<std::string> after = InTmp();
  EXPECT_FALSE(after.count("mm-dry-run.empty1"));
  EXPECT_FALSE(after.count("mm-dry-run.lpart1"));
  EXPECT_TRUE(after.count("mm-dry-run.fresh1"));
  EXPECT_TRUE(after.count("mm-dry-run.fresh2"));
}

TEST_F(DryRunTest, AMissingTmpdirIsNamed) {
  const std::string missing = dir_.path() + "/no-such-folder";
  setenv("TMPDIR", missing.c_str(), 1);
  std::string error;
  EXPECT_FALSE(StartDryRun(&error));
  EXPECT_EQ(error, "no scratch folder in TMPDIR " + missing +
                       ": No such file or directory");
  EXPECT_FALSE(DryRun());
}

}  // namespace
}  // namespace platform
