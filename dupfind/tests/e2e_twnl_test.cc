// A whole TWNL run in a real terminal, keyed the way a user keys it: the
// title screen, the path screen, the parameter screen, the run, and the
// files it leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/text_files.h"
#include "tests/support/tmux_session.h"
#include "tools/database_generator.h"

namespace {

using testing_support::BinDir;
using testing_support::HaveTmux;
using testing_support::ScratchDirectory;
using testing_support::TmuxSession;

int CountLines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

long Number(const std::string& digits) {
  std::string plain;
  for (char c : digits) {
    if (c != ',') plain += c;
  }
  return std::stol(plain);
}

TEST(EndToEndTwnlTest, FullRunOverTwoGeneratedDatabases) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  // The same seed twice: every title of the first database is in the
  // second one too, so there are duplicates across the two.
  for (const char* name : {"GENA", "GENB"}) {
    dir.MakeDirectory(name);
    tools::GeneratorOptions options;
    options.seed = 5;
    options.recipes = 300;
    std::string error;
    ASSERT_TRUE(
        tools::GenerateDatabase(dir.path() + "/" + name, options, &error))
        << error;
  }
  const std::string index = dir.Read("GENA/INDEX.MME");
  dir.Write("TWNL.PRM", testing_support::ParameterFileText(
                            testing_support::SwitchOptions("YYNNNN"), ".\\",
                            {".\\GENA\\", ".\\GENB\\"}));

  TmuxSession session(dir.path(), BinDir() + "/TWNL");
  ASSERT_TRUE(session.WaitFor("Press any key to continue"))
      << session.Capture();
  session.SendKeys({"Space"});
  ASSERT_TRUE(session.WaitFor("TWNL 1.60 - Twinlo for Meal-Master"))
      << session.Capture();
  session.SendKeys({"F5"});
  ASSERT_TRUE(session.WaitFor("Check for duplicates")) << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("TWNL has been active for", 60))
      << session.Capture();
  EXPECT_EQ(session.WaitForExit(), 0);

  const std::string screen = session.Capture();
  EXPECT_NE(screen.find("A sorted list of recipes have been saved in: "
                        "TITLES.TXT"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("In your Meal-Master (tm) 8.0x database(s)  ..."),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("A report has been saved in: DUPES.TXT"),
            std::string::npos)
      << screen;
  std::smatch summary;
  ASSERT_TRUE(std::regex_search(
      screen, summary,
      std::regex(
          "\n([0-9,]+) out of ([0-9,]+) Titles \\(i\\.e\\.: "
          "([ 0-9][0-9]\\.[0-9][0-9]) %\\) are potential duplicates\\.")))
      << screen;
  const long duplicates = Number(summary[1]);
  const long titles = Number(summary[2]);

  // Every gathered title is listed once after the twelve head lines, and
  // each title has its twin from the other database.
  EXPECT_EQ(CountLines(dir.Read("TITLES.TXT")), 12 + titles);
  EXPECT_GE(duplicates * 2, titles);
  const std::string report = dir.Read("DUPES.TXT");
  const std::string last =
      std::to_string(duplicates) + " potential duplicates found\r\n";
  ASSERT_GE(report.size(), last.size());
  EXPECT_EQ(report.substr(report.size() - last.size()), last);
  EXPECT_NE(report.find(".\\GENA\\\r\n"), std::string::npos);
  EXPECT_NE(report.find(".\\GENB\\\r\n"), std::string::npos);

  EXPECT_FALSE(dir.Exists("TMP001.TXT"));
  EXPECT_FALSE(dir.Exists("TMP001.SRT"));
  EXPECT_EQ(dir.Read("GENA/INDEX.MME"), index);
}

}  // namespace
