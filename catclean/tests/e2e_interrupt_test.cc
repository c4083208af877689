// Ctrl+C while RBRX waits in the category picker: the half-written new
// index goes with the program, the database stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "catclean/tests/e2e_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/text_files.h"
#include "tests/support/tmux_session.h"

namespace {

using testing_support::BinDir;
using testing_support::HaveTmux;
using testing_support::ScratchDirectory;
using testing_support::TmuxSession;

TEST(EndToEndInterruptTest, CtrlCAtThePickerTakesTheNewIndexAlong) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  std::string index;
  catclean_testing::WriteMysteryDatabase(dir, &index);
  if (HasFatalFailure()) return;
  catclean_testing::WriteParameters(dir, "NYNYNNNN");

  TmuxSession session(dir.path(), BinDir() + "/RBRX");
  catclean_testing::ReachParameterScreen(session);
  if (HasFatalFailure()) return;
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("does not exist on the category table."))
      << session.Capture();
  ASSERT_TRUE(dir.Exists("MM/INDEX.NEW"));

  session.SendKeys({"C-c"});
  session.WaitForExit(30);
  EXPECT_FALSE(dir.Exists("MM/INDEX.NEW"));
  EXPECT_EQ(dir.Read("MM/INDEX.MME"), index);
}

}  // namespace
