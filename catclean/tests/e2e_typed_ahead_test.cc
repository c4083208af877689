// A key typed ahead during a run does not answer the category picker: the
// question waits for a key typed after it was shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "catclean/tests/e2e_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/text_files.h"
#include "tests/support/tmux_session.h"
#include "tools/database_generator.h"
#include "tools/record_layout.h"

namespace {

using testing_support::BinDir;
using testing_support::HaveTmux;
using testing_support::ScratchDirectory;
using testing_support::TmuxSession;

TEST(EndToEndTypedAheadTest, AKeyTypedBeforeThePickerAsksDoesNotAnswerIt) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  std::string index;
  catclean_testing::WriteMysteryDatabase(dir, &index);
  if (HasFatalFailure()) return;
  // Only the cleaning and search/replace on.
  catclean_testing::WriteParameters(dir, "NYNYNNNN");

  TmuxSession session(dir.path(), BinDir() + "/RBRX");
  catclean_testing::ReachParameterScreen(session);
  if (HasFatalFailure()) return;
  // Enter starts the run and "s", which at the picker deletes and learns,
  // comes with it, before any question.
  session.SendText("\rs");
  ASSERT_TRUE(session.WaitFor("does not exist on the category table."))
      << session.Capture();
  EXPECT_NE(session.Capture().find("Category: Mystery     does not exist"),
            std::string::npos)
      << session.Capture();
  EXPECT_EQ(dir.Read("RBRX.REP"), "OLDCAT     ,NEWCAT     .\r\n");
  session.SendKeys({"Escape"});
  EXPECT_EQ(session.WaitForExit(30), 0) << session.Capture();
  EXPECT_EQ(dir.Read("RBRX.REP"), "OLDCAT     ,NEWCAT     .\r\n");
}

}  // namespace
