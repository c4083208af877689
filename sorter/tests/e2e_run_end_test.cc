// How an ORDL run ends for the user in a real terminal: what is typed while
// it works never reaches the shell after it, and a terminal made smaller
// than 80x25 during the run still shows the closing lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "sorter/tests/ordl_test_support.h"
#include "tests/support/tmux_session.h"

namespace {

using ordl_testing::ScratchDirectory;
using testing_support::BinDir;
using testing_support::HaveTmux;
using testing_support::TmuxSession;

// ORDL in `dir`/bin beside a QSORT that takes a second before it sorts,
// which leaves time to act during the run; one database to sort.
std::string PrepareSlowRun(const ScratchDirectory& dir) {
  ordl_testing::WriteDatabase(dir, "DB", {{"Soup"}, {"apple pie"}, {"Bread"}});
  ordl_testing::WriteParameters(dir, "NYNNNN", "", ".\\", {".\\DB\\"});
  dir.MakeDirectory("bin");
  const std::string bin = dir.path() + "/bin";
  if (std::system(("cp " + BinDir() + "/ORDL " + bin + "/ORDL").c_str()) != 0) {
    ADD_FAILURE() << "ORDL cannot be copied";
  }
  dir.Write("bin/QSORT",
            "#!/bin/sh\nsleep 1\nexec " + BinDir() + "/QSORT \"$@\"\n");
  chmod((bin + "/QSORT").c_str(), 0755);
  return bin + "/ORDL";
}

void StartTheRun(TmuxSession& session) {
  ASSERT_TRUE(session.WaitFor("Press any key to continue"))
      << session.Capture();
  session.SendKeys({"Space"});
  ASSERT_TRUE(session.WaitFor("<F5>")) << session.Capture();
  session.SendKeys({"F5"});
  ASSERT_TRUE(session.WaitFor("out the following characters"))
      << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("titles in the work file..."))
      << session.Capture();
}

TEST(EndToEndRunEndTest, WhatIsTypedDuringTheRunDoesNotReachTheShell) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  const std::string ordl = PrepareSlowRun(dir);
  // The shell after ORDL reads one line and says what it got.
  TmuxSession session(dir.path(),
                      "sh -c '" + ordl + "; read line; echo \"GOT:$line\"'");
  StartTheRun(session);
  session.SendText("echo LEAKED");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("ORDL has been active for")) << session.Capture();
  // What is typed from here on is for the shell.
  ASSERT_TRUE(session.WaitForChildrenGone()) << session.Capture();
  session.SendText("END");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("GOT:")) << session.Capture();
  const std::string last = session.Capture();
  EXPECT_NE(last.find("GOT:END"), std::string::npos) << last;
  EXPECT_EQ(last.find("LEAKED"), std::string::npos) << last;
}

TEST(EndToEndRunEndTest, ARunEndingIn80x24ShowsItsClosingLines) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  const std::string ordl = PrepareSlowRun(dir);
  TmuxSession session(dir.path(), ordl);
  StartTheRun(session);
  // The rest of the run, its closing lines among it, happens while the
  // terminal is too small for the screen.
  session.Resize(80, 24);
  EXPECT_EQ(session.WaitForExit(30), 0) << session.Capture();
  const std::string last = session.CaptureWithHistory();
  EXPECT_NE(last.find("Your database(s) have been sorted and filtered."),
            std::string::npos)
      << last;
  EXPECT_NE(last.find("ORDL has been active for"), std::string::npos) << last;
  EXPECT_NE(last.find("ORDL 1.60 - Ordelle for Meal-Master (tm) 8.0x"),
            std::string::npos)
      << last;
}

}  // namespace
