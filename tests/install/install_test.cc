// `cmake --install` of this build tree, then the installed suite used the
// way a new user would: on PATH, through its lower-case names, with man.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/install/installed_tree.h"
#include "tests/support/program_run.h"
#include "tests/support/tmux_session.h"
#include "tools/database_generator.h"

namespace {

namespace fs = std::filesystem;
using install_testing::CommandResult;
using install_testing::ExpectedTree;
using install_testing::HaveTool;
using install_testing::InstallBuild;
using install_testing::ListTree;
using install_testing::Quote;
using install_testing::RunShell;
using testing_support::ScratchDirectory;
using testing_support::TmuxSession;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// A scratch folder with the suite installed below prefix().
class InstalledSuite : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_ = dir_.path() + "/usr";
    CommandResult install = InstallBuild(prefix_);
    ASSERT_EQ(install.status, 0) << install.out << install.err;
  }
  const std::string& prefix() const { return prefix_; }
  // A command run with the installed programs first on PATH.
  CommandResult RunInstalled(const std::string& command) const {
    return RunShell("PATH=" + Quote(prefix_ + "/bin") + ":\"$PATH\" " +
                    command);
  }
  std::string ShellPath() const {
    return "env PATH=" + Quote(prefix_ + "/bin") + ":\"$PATH\" ";
  }

  ScratchDirectory dir_;

 private:
  std::string prefix_;
};

TEST_F(InstalledSuite, PrefixHoldsTheProgramsTheirLinksAndManPagesOnly) {
  EXPECT_EQ(ListTree(prefix()), ExpectedTree());
  for (const char* program : {"RBRX", "ORDL", "TWNL", "QSORT"}) {
    EXPECT_EQ(access((prefix() + "/bin/" + program).c_str(), X_OK), 0)
        << program;
  }
  for (const char* page : {"rbrx", "ordl", "twnl", "qsort"}) {
    EXPECT_EQ(ReadFile(prefix() + "/share/man/man1/" + page + ".1"),
              ReadFile(std::string(MM_SOURCE_DIR) + "/man/" + page + ".1"))
        << page;
  }
}

TEST(InstallTest, DestdirPutsTheWholeTreeUnderTheStagingRoot) {
  ScratchDirectory dir;
  const std::string prefix = "/opt/mealmaster-utils-test";
  const bool existed = fs::exists(prefix);
  CommandResult install = InstallBuild(prefix, dir.path() + "/stage");
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  EXPECT_EQ(ListTree(dir.path() + "/stage"),
            ExpectedTree("opt/mealmaster-utils-test/"));
  if (!existed) {
    EXPECT_FALSE(fs::exists(prefix));
  }
}

TEST_F(InstalledSuite, HelpVersionAndABadArgumentByTheLowerCaseName) {
  CommandResult help = RunInstalled("rbrx --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: RBRX", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("DOSDRIVE_"), std::string::npos) << help.out;
  EXPECT_EQ(help.err, "");

  CommandResult version = RunInstalled("rbrx --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "RBRX 1.60\n");

  CommandResult bad = RunInstalled("rbrx --colour");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err.rfind("Usage: RBRX", 0), 0u) << bad.err;
}

TEST_F(InstalledSuite, EveryProgramAnswersToItsLowerCaseName) {
  for (const char* program : {"ordl", "twnl", "qsort"}) {
    std::string code = program;
    for (char& c : code) c = static_cast<char>(c - 'a' + 'A');
    CommandResult version = RunInstalled(std::string(program) + " --version");
    EXPECT_EQ(version.status, 0) << program;
    EXPECT_EQ(version.out, code + " 1.60\n");
    CommandResult bad = RunInstalled(std::string(program) + " --what");
    EXPECT_EQ(bad.status, 2) << program;
    EXPECT_NE(bad.err.find(code), std::string::npos) << bad.err;
  }
}

TEST_F(InstalledSuite, ManFindsAndRendersEveryPageWithoutWarnings) {
  if (!HaveTool("man")) GTEST_SKIP() << "man is not installed";
  const std::string man1 = prefix() + "/share/man/man1/";
  for (const char* name : {"rbrx", "ordl", "twnl", "qsort", "RBRX"}) {
    const std::string page = man1 + name + ".1";
    CommandResult shown =
        RunShell("MANWIDTH=80 man --warnings -l " + Quote(page));
    EXPECT_EQ(shown.status, 0) << name;
    EXPECT_EQ(shown.err, "") << name;
    for (const char* heading :
         {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "ENVIRONMENT",
          "EXIT STATUS", "EXAMPLES", "SEE ALSO"}) {
      EXPECT_NE(shown.out.find("\n" + std::string(heading) + "\n"),
                std::string::npos)
          << name << " lacks " << heading;
    }
    // Found by name, the way `man rbrx` finds it after an install (man
    // ignores case, so RBRX may come as rbrx.1, the same page).
    CommandResult found = RunShell("MANPATH=" + Quote(prefix() + "/share/man") +
                                   " man -w " + name);
    EXPECT_EQ(found.status, 0) << name << found.err;
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(c));
    EXPECT_TRUE(found.out == page + "\n" || found.out == man1 + lower + ".1\n")
        << found.out;
  }
  if (HaveTool("groff")) {
    for (const char* name : {"rbrx", "ordl", "twnl", "qsort"}) {
      CommandResult checked =
          RunShell("groff -man -ww -z " + Quote(man1 + name + ".1"));
      EXPECT_EQ(checked.status, 0) << name;
      EXPECT_EQ(checked.err, "") << name;
    }
  }
}

// Each page names every file its program reads or writes, and the drive
// mapping, so a user can find where things went.
TEST_F(InstalledSuite, ManPagesNameTheFilesAndTheDriveMapping) {
  if (!HaveTool("man")) GTEST_SKIP() << "man is not installed";
  const std::vector<std::pair<std::string, std::vector<std::string>>> pages = {
      {"rbrx",
       {"RBRX.PRM", "RBRX.REP", "colors.mmf", "CAT.TXT", "NOCAT.TXT",
        "INDEX.MME", "CATFILE.MME", "INDEX.NEW", "INDEXOLD.RX0", "INDEXOLD.RX9",
        "mv INDEXOLD.RX0 INDEX.MME", "DOSDRIVE_C=~/dos"}},
      {"ordl",
       {"ORDL.PRM", "colors.mmf", "TMP001.TXT", "TMP001.SRT", "TITLES.TXT",
        "INDEX.MME", "INDEX.NEW", "INDEXOLD.DL0", "INDEXOLD.DL9",
        "mv INDEXOLD.DL0 INDEX.MME", "DOSDRIVE_C=~/dos"}},
      {"twnl",
       {"TWNL.PRM", "colors.mmf", "TMP001.TXT", "TMP001.SRT", "DUPES.TXT",
        "TITLES.TXT", "INDEX.MME", "INDEXOLD.RX0", "DOSDRIVE_C=~/dos"}},
      {"qsort", {"TMP001.TXT", "TMP001.SRT", "QSORT_BUFFER_MB"}}};
  for (const auto& [name, words] : pages) {
    CommandResult shown =
        RunShell("MANWIDTH=80 man -l " +
                 Quote(prefix() + "/share/man/man1/" + name + ".1"));
    ASSERT_EQ(shown.status, 0) << name;
    for (const std::string& word : words) {
      EXPECT_NE(shown.out.find(word), std::string::npos)
          << name << ".1 does not mention " << word;
    }
  }
}

TEST_F(InstalledSuite, TitleScreenThenEscEndsWithTheActiveTime) {
  if (!HaveTool("tmux")) GTEST_SKIP() << "tmux is not installed";
  std::string error;
  ASSERT_TRUE(tools::GenerateDatabase(dir_.path(), {}, &error)) << error;
  TmuxSession session(dir_.path(), ShellPath() + "rbrx");
  ASSERT_TRUE(session.WaitFor("Press any key to continue or <ESCAPE>"))
      << session.Capture();
  EXPECT_NE(session.Capture().find("RBRX Version 1.60"), std::string::npos);
  session.SendKeys({"Escape"});
  EXPECT_EQ(session.WaitForExit(), 0);
  const std::string last = session.CaptureWithHistory();
  EXPECT_NE(last.find("RBRX has been active for"), std::string::npos) << last;
  // The settings are saved, with the database found in the current
  // directory as the first path.
  std::string settings = dir_.Read("RBRX.PRM");
  EXPECT_NE(settings.find("\r\n.\\\r\n.\\\r\n"), std::string::npos);
}

// A whole run of the installed program on a database in a DOS emulator's
// C: drive, as the man page's example tells it.
TEST_F(InstalledSuite, FullRunCleansADatabaseOnAMappedDrive) {
  if (!HaveTool("tmux")) GTEST_SKIP() << "tmux is not installed";
  dir_.MakeDirectory("dos/MM");
  tools::GeneratorOptions options;
  options.recipes = 300;
  std::string error;
  ASSERT_TRUE(tools::GenerateDatabase(dir_.path() + "/dos/MM", options, &error))
      << error;
  const std::string original = dir_.Read("dos/MM/INDEX.MME");
  std::string settings;
  for (const char* line :
       {"N", "Y", "N", "N", "N", "Y", "N", "N", ".\\", "C:\\MM\\"}) {
    settings += std::string(line) + "\r\n";
  }
  for (int i = 0; i < 89; ++i) settings += "\r\n";
  dir_.Write("RBRX.PRM", settings);

  TmuxSession session(dir_.path(), ShellPath() + "DOSDRIVE_C=" +
                                       Quote(dir_.path() + "/dos") + " rbrx");
  ASSERT_TRUE(session.WaitFor("Press any key to continue or <ESCAPE>"))
      << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("C:\\MM\\")) << session.Capture();
  session.SendKeys({"F5"});
  ASSERT_TRUE(session.WaitFor("Please fill in the following parameters:"))
      << session.Capture();
  session.SendKeys({"Enter"});
  EXPECT_EQ(session.WaitForExit(60), 0);
  const std::string last = session.CaptureWithHistory();
  EXPECT_NE(last.find("had their categories zapped"), std::string::npos)
      << last;
  EXPECT_NE(last.find("RBRX has been active for"), std::string::npos) << last;
  EXPECT_NE(dir_.Read("CAT.TXT").find("recipes had their categories zapped."),
            std::string::npos);
  EXPECT_EQ(dir_.Read("dos/MM/INDEXOLD.RX0"), original);
  EXPECT_EQ(dir_.Read("dos/MM/INDEX.MME").size(), original.size());
}

}  // namespace
