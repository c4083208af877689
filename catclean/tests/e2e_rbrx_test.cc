// RBRX in a real terminal on a generated database: the keys a user types,
// the screens they see, the files the run leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "catclean/tests/e2e_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/text_files.h"
#include "tests/support/tmux_session.h"
#include "tools/database_generator.h"
#include "tools/record_layout.h"

namespace catclean {
namespace {

using testing_support::BinDir;
using testing_support::HaveTmux;
using testing_support::ScratchDirectory;
using testing_support::TmuxSession;

// Brings a name to the 11 characters a category slot holds, so "Mystery" gains four blanks; a
// longer name would be cut to 11.
std::string Padded(std::string name) {
  name.resize(11, ' ');
  return name;
}

TEST(EndToEndRbrxTest, FullRunAsksThePickerAndLearnsTheAnswer) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  std::string index;
  catclean_testing::WriteMysteryDatabase(dir, &index);
  // An ASSERT inside the helper returns only from the helper, so the test has to stop itself
  // before it works with an index that was not set up.
  if (HasFatalFailure()) return;
  const std::string categories = dir.Read("MM/CATFILE.MME");
  // The table starts with a length byte followed by that many characters. The unsigned cast keeps
  // a byte of 128 or more from turning into a negative length.
  const std::string first_entry =
      categories.substr(1, static_cast<unsigned char>(categories[0]));

  catclean_testing::WriteParameters(dir, "YYYYYYYY");

  TmuxSession session(dir.path(), BinDir() + "/RBRX");
  catclean_testing::ReachParameterScreen(session);
  if (HasFatalFailure()) return;
  session.SendKeys({"Enter"});

  ASSERT_TRUE(session.WaitFor("does not exist on the category table."))
      << session.Capture();
  const std::string asked = session.Capture();
  // Four blanks pad the name to 11 and a fifth separates it from the words that follow.
  EXPECT_NE(asked.find("Category: Mystery     does not exist"),
            std::string::npos)
      << asked;
  EXPECT_NE(asked.find("Zapping categories in Database File  1:"),
            std::string::npos)
      << asked;
  EXPECT_NE(asked.find("SKIP IT"), std::string::npos) << asked;
  EXPECT_NE(asked.find("Use <ESC> to turn off this feature."),
            std::string::npos)
      << asked;
  // Down and Enter pick the first table entry; Esc answers the next
  // question, if any, and switches the feature off for the rest.
  session.SendKeys({"Down", "Enter", "Escape"});
  EXPECT_EQ(session.WaitForExit(30), 0) << session.Capture();

  const std::string last = session.Capture();
  EXPECT_NE(last.find("out of 300 recipes (i.e.:"), std::string::npos) << last;
  EXPECT_NE(last.find("A report has been saved in: CAT.TXT"), std::string::npos)
      << last;
  EXPECT_NE(last.find("A list of recipes with no categories have been saved "
                      "in: NOCAT.TXT"),
            std::string::npos)
      << last;
  EXPECT_NE(last.find("RBRX has been active for"), std::string::npos) << last;

  const std::string list = dir.Read("RBRX.REP");
  // Each line takes 26 characters: two names of 11, a comma, a full stop and the line end. The 52
  // cover the heading and the first learned pair, so further pairs would not fail the test.
  EXPECT_EQ(list.substr(0, 52), "OLDCAT     ,NEWCAT     .\r\n" +
                                    Padded("Mystery") + "," +
                                    Padded(first_entry) + ".\r\n");
  EXPECT_EQ(dir.Read("MM/INDEXOLD.RX0"), index);
  const std::string cleaned = dir.Read("MM/INDEX.MME");
  ASSERT_EQ(cleaned.size(), index.size());
  // The first recipe sits in the second record; its first slot has the length byte at 61 and its
  // text from 62.
  EXPECT_EQ(cleaned.substr(tools::kRecordSize + 62, 11), Padded(first_entry));
  const std::string report = dir.Read("CAT.TXT");
  EXPECT_NE(report.find("Old Categories: Mystery    ,"), std::string::npos);
  EXPECT_NE(report.find(" recipes had their categories zapped.\r\n"),
            std::string::npos);
  EXPECT_TRUE(dir.Exists("NOCAT.TXT"));
  // The half-written index exists while the picker waits, and a finished run must not leave it
  // behind.
  EXPECT_FALSE(dir.Exists("MM/INDEX.NEW"));
}

}  // namespace
}  // namespace catclean
