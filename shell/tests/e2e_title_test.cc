// The real programs in a real terminal, seen as a user sees them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/tmux_session.h"

namespace {

using testing_support::BinDir;
using testing_support::HaveTmux;
using testing_support::ScratchDirectory;
using testing_support::TmuxSession;

TEST(EndToEndTitleTest, TitleScreenThenEscEndsWithTheActiveTimeOnScreen) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  TmuxSession session(dir.path(), BinDir() + "/RBRX");
  ASSERT_TRUE(session.WaitFor("Press any key to continue or <ESCAPE>"))
      << session.Capture();
  // The title is captured before Escape is sent, because the program ends on that key.
  std::string title = session.Capture();
  EXPECT_NE(title.find("╔══"), std::string::npos) << title;
  EXPECT_NE(title.find("RBRX Version 1.60"), std::string::npos) << title;
  EXPECT_NE(title.find("R U B R I X"), std::string::npos) << title;
  session.SendKeys({"Escape"});
  EXPECT_EQ(session.WaitForExit(), 0);
  std::string last = session.CaptureWithHistory();
  EXPECT_NE(last.find("RBRX 1.60 - Rubrix for Meal-Master (tm) 8.0x"),
            std::string::npos)
      << last;
  EXPECT_NE(last.find("RBRX has been active for"), std::string::npos) << last;
  // The parameter file exists although the user went no further than the title screen.
  EXPECT_TRUE(dir.Exists("RBRX.PRM"));
}

TEST(EndToEndTitleTest, EachProgramShowsItsOwnTitle) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  // RBRX is left out because the test above covers its title.
  for (const char* program : {"ORDL", "TWNL"}) {
    ScratchDirectory dir;
    TmuxSession session(dir.path(), BinDir() + "/" + program);
    ASSERT_TRUE(session.WaitFor(std::string(program) + " Version 1.60"))
        << session.Capture();
    session.SendKeys({"Escape"});
    EXPECT_EQ(session.WaitForExit(), 0);
    EXPECT_NE(
        session.Capture().find(std::string(program) + " has been active for"),
        std::string::npos);
  }
}

// No tmux is needed, as the point is a run whose input is /dev/null. The redirections use relative
// names, so the scratch directory has to be the current directory while the command runs.
TEST(EndToEndTitleTest, WithoutATerminalTheProgramSaysSoAndFails) {
  ScratchDirectory dir;
  std::string command = BinDir() + "/TWNL </dev/null >out.txt 2>err.txt";
  int status = std::system(command.c_str());
  EXPECT_NE(status, 0);
  std::string err = dir.Read("err.txt");
  // rfind with position 0 can match only at the start, so this asks that the message begins with
  // the program's name.
  EXPECT_EQ(err.rfind("TWNL: ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  // The run must fail before it writes a parameter file.
  EXPECT_FALSE(dir.Exists("TWNL.PRM"));
}

TEST(EndToEndTitleTest, HelpAndVersion) {
  ScratchDirectory dir;
  EXPECT_EQ(std::system((BinDir() + "/RBRX --version >v.txt").c_str()), 0);
  EXPECT_EQ(dir.Read("v.txt").rfind("RBRX 1.60\n", 0), 0u) << dir.Read("v.txt");
  EXPECT_EQ(std::system((BinDir() + "/ORDL --help >h.txt").c_str()), 0);
  EXPECT_NE(dir.Read("h.txt").find("DOSDRIVE_"), std::string::npos);
  int status = std::system((BinDir() + "/TWNL --bogus 2>u.txt").c_str());
  // std::system returns a wait status, from which WEXITSTATUS takes the exit code.
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(dir.Read("u.txt"),
            "TWNL: unrecognized option '--bogus'\nTry 'TWNL --help'.\n");
}

}  // namespace
