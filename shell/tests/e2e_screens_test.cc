// The path and parameter screens of the real programs in a real terminal:
// a database path typed in, F5, an option set, Enter; and a path that
// does not exist, which F5 refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/screen_fixtures.h"
#include "tests/support/tmux_session.h"

namespace {

using testing_support::BinDir;
using testing_support::CrLfLines;
using testing_support::HaveTmux;
using testing_support::ScratchDirectory;
using testing_support::TmuxSession;

// What differs between the programs in these tests. The .PRM file opens with one line for each
// option, so options is also the index of the output path line and options + 1 that of the first
// database path. For RBRX with 8 options these are lines[8] and lines[9].
struct Program {
  std::string code;
  int options;
  std::string output_label;
};

// RBRX has to stay first: the tests that run a single program take kPrograms[0], and one of them
// also relies on the names RBRX.PRM and "RBRX has been active for".
const Program kPrograms[] = {
    {"RBRX", 8, "Output from Rubrix:"},
    {"ORDL", 7, "Output from Ordelle:"},
    {"TWNL", 6, "Output from Twinlo:"},
};

// The program in `dir`, with drive D: mapped onto it.
std::string Command(const ScratchDirectory& dir, const Program& program) {
  // The variable is set for this one run only. With it a typed d:\db leads to the DB folder inside
  // the scratch directory.
  return "env DOSDRIVE_D=" + dir.path() + " " + BinDir() + "/" + program.code;
}

// Each program gets its own scratch directory and session, so no .PRM file of one run can shape
// the next. A failed ASSERT ends the whole test, including the programs still to come.
TEST(EndToEndScreensTest, APathWithARecipeIndexThenAnOptionThenTheRun) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  for (const Program& program : kPrograms) {
    ScratchDirectory dir;
    dir.Write("DB/INDEX.MME", testing_support::TwoRecordIndex());
    TmuxSession session(dir.path(), Command(dir, program));
    // Each key is sent only after text of the screen it is meant for has appeared, since a key
    // sent too early could reach another screen.
    ASSERT_TRUE(session.WaitFor("Press any key to continue"))
        << session.Capture();
    session.SendKeys({"Space"});
    ASSERT_TRUE(session.WaitFor(program.output_label)) << session.Capture();
    // The scratch directory holds no .PRM file at the start, so no database is listed yet and the
    // screen has to ask for one.
    EXPECT_TRUE(
        session.WaitFor("[Please enter at least one database location]"))
        << session.Capture();
    // Down leaves the output path as it is and goes to the first database row, which is why only
    // lines[options + 1] holds the typed path at the end.
    session.SendKeys({"Down"});
    session.SendText("d:\\db");
    session.SendKeys({"Down"});
    // Leaving the row takes the entry over in its stored form, upper-cased and closed by a
    // backslash: d:\db becomes D:\DB\.
    ASSERT_TRUE(session.WaitFor("D:\\DB\\")) << session.Capture();
    EXPECT_TRUE(session.WaitFor("Database File  2:")) << session.Capture();
    session.SendKeys({"F5"});
    ASSERT_TRUE(session.WaitFor("Please fill in the following parameters:"))
        << session.Capture();
    // Both main options off, so the run has nothing to do; option 3 on.
    session.SendText("nny");
    ASSERT_TRUE(session.WaitFor("<ENTER>=Start")) << session.Capture();
    session.SendKeys({"Enter"});
    EXPECT_EQ(session.WaitForExit(), 0) << session.Capture();
    std::string last = session.CaptureWithHistory();
    EXPECT_NE(last.find(program.code + " has been active for"),
              std::string::npos)
        << last;
    // The parameter screen must be gone from the terminal, its history included, once the program
    // has ended.
    EXPECT_EQ(last.find("Please fill in"), std::string::npos) << last;

    std::vector<std::string> lines = CrLfLines(dir.Read(program.code + ".PRM"));
    // The count is 99 for RBRX, 98 for ORDL and 97 for TWNL. It is asserted, not just expected,
    // because the lines below are read by index and a short file would be read past its end.
    ASSERT_EQ(lines.size(), static_cast<size_t>(program.options + 91))
        << program.code;
    EXPECT_EQ(lines[0], "N") << program.code;
    EXPECT_EQ(lines[1], "N") << program.code;
    EXPECT_EQ(lines[2], "Y") << program.code;
    EXPECT_EQ(lines[program.options], ".\\") << program.code;
    EXPECT_EQ(lines[program.options + 1], "D:\\DB\\") << program.code;
    // The second database row was offered but never filled, and it is stored as an empty line.
    EXPECT_EQ(lines[program.options + 2], "") << program.code;
    // The probes of the checks left nothing in the folders.
    EXPECT_EQ(dir.List("DB"), std::vector<std::string>{"INDEX.MME"});
  }
}

TEST(EndToEndScreensTest, APathThatDoesNotExistIsMarkedAndF5Refused) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  for (const Program& program : kPrograms) {
    ScratchDirectory dir;
    TmuxSession session(dir.path(), Command(dir, program));
    ASSERT_TRUE(session.WaitFor("Press any key to continue"))
        << session.Capture();
    session.SendKeys({"Space"});
    ASSERT_TRUE(session.WaitFor(program.output_label)) << session.Capture();
    session.SendKeys({"Down"});
    session.SendText("d:\\nope");
    session.SendKeys({"F5"});
    ASSERT_TRUE(session.WaitFor(
        "You can not proceed until all path errors have been corrected!"))
        << session.Capture();
    std::string screen = session.Capture();
    EXPECT_NE(screen.find("D:\\NOPE\\"), std::string::npos) << screen;
    EXPECT_NE(screen.find("[Path not found]"), std::string::npos) << screen;
    // The refusal keeps the user on the path screen; the parameter screen must not have been
    // drawn.
    EXPECT_EQ(screen.find("Please fill in"), std::string::npos) << screen;
    session.SendKeys({"Escape"});
    EXPECT_EQ(session.WaitForExit(), 0) << session.Capture();
    std::vector<std::string> lines = CrLfLines(dir.Read(program.code + ".PRM"));
    ASSERT_EQ(lines.size(), static_cast<size_t>(program.options + 91));
    // Escape still ends the run with 0, and the refused path is saved all the same.
    EXPECT_EQ(lines[program.options + 1], "D:\\NOPE\\") << program.code;
  }
}

// Typed in a UTF-8 terminal, "Ü" and "ï" reach the field as their code page
// 437 bytes, and the path finds the folder whose UTF-8 name they spell.
TEST(EndToEndScreensTest, ACodePageLetterTypedFindsItsUtf8Folder) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const Program& program = kPrograms[0];
  ScratchDirectory dir;
  // The literal is split after \xAF because a hex escape takes in every hex digit that follows,
  // and the "c" of "code" is one.
  dir.Write(
      "\xC3\x9Cn\xC3\xAF"
      "code Rezepte/INDEX.MME",
      testing_support::TwoRecordIndex());
  TmuxSession session(dir.path(), Command(dir, program));
  ASSERT_TRUE(session.WaitFor("Press any key to continue"))
      << session.Capture();
  session.SendKeys({"Space"});
  ASSERT_TRUE(session.WaitFor(program.output_label)) << session.Capture();
  session.SendKeys({"Down"});
  session.SendText(
      "d:\\\xC3\x9Cn\xC3\xAF"
      "code Rezepte");
  session.SendKeys({"Down"});
  // Only a to z are raised here: "n" becomes "N", while "ï" keeps its lower case. The stored path
  // thus differs in case from the folder on disk and must still find it.
  ASSERT_TRUE(
      session.WaitFor("D:\\\xC3\x9CN\xC3\xAF"
                      "CODE REZEPTE\\"))
      << session.Capture();
  EXPECT_TRUE(session.WaitFor("Database File  2:")) << session.Capture();
  std::string screen = session.Capture();
  // The next row is already on screen at this point, so the missing mark means the path was
  // accepted and not that the check is still to come.
  EXPECT_EQ(screen.find("[Path not found]"), std::string::npos) << screen;
  session.SendKeys({"Escape"});
  EXPECT_EQ(session.WaitForExit(), 0) << session.Capture();
  std::vector<std::string> lines = CrLfLines(dir.Read(program.code + ".PRM"));
  ASSERT_EQ(lines.size(), static_cast<size_t>(program.options + 91));
  // The file holds one code page byte for each letter, \x9A for "Ü" and \x8B for "ï", where the
  // terminal sent two bytes each.
  EXPECT_EQ(lines[program.options + 1],
            "D:\\\x9AN\x8B"
            "CODE REZEPTE\\");
}

// The error report in a real terminal: below its own rows, the file that
// failed and the system's reason.
TEST(EndToEndScreensTest, TheErrorReportNamesTheFileThatFailed) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const Program& program = kPrograms[0];
  ScratchDirectory dir;
  // The folder gets an index but no CATFILE.MME, the file the run is going to fail on.
  dir.Write("DB/INDEX.MME", testing_support::TwoRecordIndex());
  // With the options and the path already in the .PRM file, F5 and Enter are enough to start the
  // run.
  dir.Write("RBRX.PRM",
            testing_support::ParameterFileText(
                {"N", "Y", "N", "N", "N", "Y", "N", "N"}, ".\\", {"D:\\DB\\"}));
  TmuxSession session(dir.path(), Command(dir, program));
  ASSERT_TRUE(session.WaitFor("Press any key to continue"))
      << session.Capture();
  session.SendKeys({"Space"});
  ASSERT_TRUE(session.WaitFor(program.output_label)) << session.Capture();
  session.SendKeys({"F5"});
  ASSERT_TRUE(session.WaitFor("Please fill in the following parameters:"))
      << session.Capture();
  session.SendKeys({"Enter"});
  // Any exit code from 0 up will do; the test is about the report on the screen.
  EXPECT_GE(session.WaitForExit(), 0) << session.Capture();
  const std::string last = session.CaptureWithHistory();
  const size_t report =
      last.find("An error has occured:  53 ,in section:  2700");
  ASSERT_NE(report, std::string::npos) << last;
  // Both searches start at the report, so the texts must come after it, and "\n\n" asks for an
  // empty line before each. Their order among themselves is not checked.
  EXPECT_NE(last.find("\n\nRBRX has been active for", report),
            std::string::npos)
      << last;
  EXPECT_NE(
      last.find("\n\nD:\\DB\\CATFILE.MME: No such file or directory\n", report),
      std::string::npos)
      << last;
}

}  // namespace
