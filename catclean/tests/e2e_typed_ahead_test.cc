// A key typed ahead during a run does not answer the category picker: the
// question waits for a key typed after it was shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/program_run.h"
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
  dir.MakeDirectory("MM");
  tools::GeneratorOptions options;
  options.seed = 5;
  options.recipes = 300;
  std::string error;
  ASSERT_TRUE(tools::GenerateDatabase(dir.path() + "/MM", options, &error))
      << error;
  std::string index = dir.Read("MM/INDEX.MME");
  tools::PutField(&index, tools::kRecordSize + tools::SlotOffset(1),
                  tools::kCategoryWidth, "Mystery");
  dir.Write("MM/INDEX.MME", index);
  // Only the cleaning and search/replace on.
  std::string parameters = "N\r\nY\r\nN\r\nY\r\nN\r\nN\r\nN\r\nN\r\n.\\\r\n";
  parameters += ".\\MM\\\r\n";
  for (int i = 2; i <= 90; ++i) parameters += "\r\n";
  dir.Write("RBRX.PRM", parameters);

  TmuxSession session(dir.path(), BinDir() + "/RBRX");
  ASSERT_TRUE(session.WaitFor("Press any key to continue"))
      << session.Capture();
  session.SendKeys({"Space"});
  ASSERT_TRUE(session.WaitFor("<F5>")) << session.Capture();
  session.SendKeys({"F5"});
  ASSERT_TRUE(session.WaitFor("Zap categories")) << session.Capture();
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
