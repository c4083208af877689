// A key typed before the program shows its recovery screen does not answer
// it: the screen waits for a key typed after it was shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/tmux_session.h"

namespace {

using testing_support::BinDir;
using testing_support::HaveTmux;
using testing_support::ScratchDirectory;
using testing_support::TmuxSession;

TEST(EndToEndRecoveryKeysTest, AKeyTypedAheadDoesNotAnswerTheRecoveryScreen) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  // Too short: reading it runs past its end, which starts the recovery.
  dir.Write("RBRX.PRM", "Y\r\nY\r\n");
  // The key is typed while the program has not started yet.
  TmuxSession session(dir.path(),
                      "sh -c 'sleep 0.5; exec " + BinDir() + "/RBRX'");
  session.SendText("x");
  ASSERT_TRUE(session.WaitFor("Press any key to continue using default"))
      << session.Capture();
  // Still waiting: the restart would have written the default file.
  EXPECT_FALSE(dir.Exists("RBRX.PRM"));
  EXPECT_EQ(session.Capture().find("Rubrix will examine"), std::string::npos)
      << session.Capture();
  session.SendText("x");
  ASSERT_TRUE(session.WaitFor("Rubrix will examine")) << session.Capture();
  EXPECT_TRUE(dir.Exists("RBRX.PRM"));
  session.SendKeys({"Escape"});
  EXPECT_EQ(session.WaitForExit(), 0) << session.Capture();
}

}  // namespace
