// Two real programs at once, in real terminals: one database is worked on
// by one program at a time, one folder's work files belong to one program,
// a killed program leaves no lock behind, and an interrupted run leaves
// neither work files nor a running sort behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/screen_fixtures.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BinDir;
using testing_support::HaveTmux;
using testing_support::ParameterFileText;
using testing_support::ScratchDirectory;
using testing_support::TmuxSession;

const std::vector<std::string> kRbrxOptions = {"N", "Y", "N", "N",
                                               "N", "Y", "N", "N"};
const std::vector<std::string> kOrdlSortOnly = {"N", "Y", "N", "N",
                                                "N", "N", ""};

// A launcher in `folder` that notes the program's process id in PID.TXT
// and becomes the program, so the test can signal the program it started.
// With `shell_stays` the program runs under a shell that stays on in the
// terminal, as from a user's command line, so that the program's end does
// not end the terminal session and everything in it.
std::string Launcher(const ScratchDirectory& dir, const std::string& folder,
                     const std::string& program, bool shell_stays = false) {
  const std::string script = dir.path() + "/" + folder + "/run.sh";
  const std::string start =
      "echo $$ > PID.TXT; exec env DOSDRIVE_D=" + dir.path() + " " + program;
  std::ofstream out(script);
  if (shell_stays) {
    out << "sh -c '" << start << "'\nexec sleep 600\n";
  } else {
    out << start << "\n";
  }
  return "sh " + script;
}

// A copy of ORDL in bin/ beside a sort that never ends and writes its
// process id to QSORT.PID: ORDL looks for QSORT in its own folder first.
void PutOrdlBesideAStuckSort(const ScratchDirectory& dir) {
  dir.MakeDirectory("bin");
  fs::copy_file(BinDir() + "/ORDL", dir.path() + "/bin/ORDL");
  fs::permissions(dir.path() + "/bin/ORDL", fs::perms::owner_all);
  dir.Write("bin/QSORT", "#!/bin/sh\necho $$ > QSORT.PID\nexec sleep 60\n");
  fs::permissions(dir.path() + "/bin/QSORT", fs::perms::owner_all);
}

pid_t WaitForPid(const std::string& file, double seconds = 10) {
  const auto deadline =
      std::chrono::steady_clock::now() +
      std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (std::chrono::steady_clock::now() < deadline) {
    pid_t pid = 0;
    std::ifstream in(file);
    if (in >> pid && pid > 0) return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

TEST(EndToEndLockTest, ASecondProgramOnOneDatabaseIsRefusedUntilTheFirstEnds) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  dir.Write("DB/INDEX.MME", testing_support::TwoRecordIndex());
  dir.Write("A/RBRX.PRM", ParameterFileText(kRbrxOptions, ".\\", {"D:\\DB\\"}));
  dir.Write("B/ORDL.PRM",
            ParameterFileText(kOrdlSortOnly, ".\\", {"D:\\DB\\"}));
  TmuxSession first(dir.path() + "/A", Launcher(dir, "A", BinDir() + "/RBRX"));
  ASSERT_TRUE(first.WaitFor("Press any key to continue")) << first.Capture();
  first.SendKeys({"Space"});
  // Its path check has passed the database: RBRX holds it from here on.
  ASSERT_TRUE(first.WaitFor("D:\\DB\\")) << first.Capture();
  ASSERT_EQ(first.Capture().find("[In use by another program]"),
            std::string::npos);

  TmuxSession second(dir.path() + "/B", Launcher(dir, "B", BinDir() + "/ORDL"));
  ASSERT_TRUE(second.WaitFor("Press any key to continue")) << second.Capture();
  second.SendKeys({"Space"});
  ASSERT_TRUE(second.WaitFor("[In use by another program]"))
      << second.Capture();
  second.SendKeys({"F5"});
  ASSERT_TRUE(second.WaitFor("You can not proceed until all path errors"))
      << second.Capture();

  // RBRX crashes: the kernel drops its lock, nothing stale stays behind.
  const pid_t rbrx = WaitForPid(dir.path() + "/A/PID.TXT");
  ASSERT_GT(rbrx, 0);
  ASSERT_EQ(kill(rbrx, SIGKILL), 0);
  first.WaitForExit();
  second.SendKeys({"F5"});
  EXPECT_TRUE(second.WaitFor("Please fill in the following parameters:"))
      << second.Capture();
  second.SendKeys({"Escape"});
  second.WaitForExit();
  EXPECT_EQ(dir.List("DB"), std::vector<std::string>{"INDEX.MME"})
      << "no lock file, no backup, no INDEX.NEW";
}

TEST(EndToEndLockTest, ASecondProgramInOneFolderEndsAtStartUp) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  for (const std::string second_program : {"ORDL", "TWNL"}) {
    SCOPED_TRACE(second_program);
    ScratchDirectory dir;
    dir.MakeDirectory("W");
    TmuxSession first(dir.path() + "/W", BinDir() + "/ORDL");
    ASSERT_TRUE(first.WaitFor("Press any key to continue")) << first.Capture();
    TmuxSession second(dir.path() + "/W", BinDir() + "/" + second_program);
    EXPECT_TRUE(second.WaitFor(
        "The current directory is in use by another program of the suite"))
        << second.Capture();
    EXPECT_TRUE(second.WaitFor("An error has occured:  70"))
        << second.Capture();
    EXPECT_GE(second.WaitForExit(), 0);
    first.SendKeys({"Space"});
    ASSERT_TRUE(first.WaitFor("Output from Ordelle:")) << first.Capture();
    first.SendKeys({"Escape"});
    EXPECT_GE(first.WaitForExit(), 0);
  }
}

// ORDL waits for its sort; the user presses Ctrl+C, or the session is
// ended with SIGTERM. The work files go, the sort child is ended and
// waited for, and the database is as it was.
TEST(EndToEndLockTest, AnInterruptedSortLeavesNothingBehind) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  for (const bool by_keys : {true, false}) {
    SCOPED_TRACE(by_keys ? "Ctrl+C" : "SIGTERM");
    ScratchDirectory dir;
    const std::string index = testing_support::TwoRecordIndex();
    dir.Write("DB/INDEX.MME", index);
    dir.Write("W/ORDL.PRM",
              ParameterFileText(kOrdlSortOnly, ".\\", {"D:\\DB\\"}));
    PutOrdlBesideAStuckSort(dir);
    TmuxSession session(dir.path() + "/W",
                        Launcher(dir, "W", dir.path() + "/bin/ORDL"));
    ASSERT_TRUE(session.WaitFor("Press any key to continue"))
        << session.Capture();
    session.SendKeys({"Space"});
    ASSERT_TRUE(session.WaitFor("D:\\DB\\")) << session.Capture();
    session.SendKeys({"F5"});
    ASSERT_TRUE(session.WaitFor("Please fill in the following parameters:"))
        << session.Capture();
    session.SendKeys({"Enter"});
    const pid_t sort = WaitForPid(dir.path() + "/W/QSORT.PID");
    ASSERT_GT(sort, 0) << session.Capture();
    ASSERT_TRUE(dir.Exists("W/TMP001.TXT"));
    if (by_keys) {
      session.SendKeys({"C-c"});
    } else {
      const pid_t ordl = WaitForPid(dir.path() + "/W/PID.TXT");
      ASSERT_GT(ordl, 0);
      ASSERT_EQ(kill(ordl, SIGTERM), 0);
    }
    EXPECT_GE(session.WaitForExit(), 0);
    EXPECT_FALSE(dir.Exists("W/TMP001.TXT"));
    EXPECT_FALSE(dir.Exists("W/TMP001.SRT"));
    const bool sort_alive = kill(sort, 0) == 0;
    EXPECT_FALSE(sort_alive) << "the sort runs on as an orphan";
    if (sort_alive) kill(sort, SIGKILL);
    EXPECT_EQ(dir.Read("DB/INDEX.MME"), index);
    EXPECT_FALSE(dir.Exists("DB/INDEX.NEW"));
  }
}

// ORDL killed outright while its sort runs: the sort shares the lock of
// the folder, so no next program there meets the orphan writing its work
// files; once the sort has ended the folder is free.
TEST(EndToEndLockTest, ASortLeftByAKilledRunKeepsItsFolderLocked) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  dir.Write("DB/INDEX.MME", testing_support::TwoRecordIndex());
  dir.Write("W/ORDL.PRM",
            ParameterFileText(kOrdlSortOnly, ".\\", {"D:\\DB\\"}));
  PutOrdlBesideAStuckSort(dir);
  TmuxSession killed(dir.path() + "/W",
                     Launcher(dir, "W", dir.path() + "/bin/ORDL", true));
  ASSERT_TRUE(killed.WaitFor("Press any key to continue")) << killed.Capture();
  killed.SendKeys({"Space"});
  ASSERT_TRUE(killed.WaitFor("D:\\DB\\")) << killed.Capture();
  killed.SendKeys({"F5"});
  ASSERT_TRUE(killed.WaitFor("Please fill in the following parameters:"))
      << killed.Capture();
  killed.SendKeys({"Enter"});
  const pid_t sort = WaitForPid(dir.path() + "/W/QSORT.PID");
  ASSERT_GT(sort, 0) << killed.Capture();
  const pid_t ordl = WaitForPid(dir.path() + "/W/PID.TXT");
  ASSERT_GT(ordl, 0);
  ASSERT_EQ(kill(ordl, SIGKILL), 0);
  for (int i = 0; i < 500 && kill(ordl, 0) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(kill(sort, 0), 0) << "the sort runs on as an orphan";

  {
    TmuxSession next(dir.path() + "/W", BinDir() + "/ORDL");
    EXPECT_TRUE(next.WaitFor("The current directory is in use by another"))
        << next.Capture();
    next.WaitForExit();
  }
  ASSERT_EQ(kill(sort, SIGKILL), 0);
  // The orphan is reaped by whoever adopted it; wait until it is gone.
  for (int i = 0; i < 500 && kill(sort, 0) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  TmuxSession next(dir.path() + "/W", BinDir() + "/ORDL");
  EXPECT_TRUE(next.WaitFor("Press any key to continue")) << next.Capture();
  next.SendKeys({"Space"});
  EXPECT_TRUE(next.WaitFor("Output from Ordelle:")) << next.Capture();
  next.SendKeys({"Escape"});
  next.WaitForExit();
}

}  // namespace
