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
#include "tests/support/text_files.h"
#include "tests/support/tmux_session.h"
#include "tools/database_generator.h"

namespace {

namespace fs = std::filesystem;
using install_testing::CommandResult;
using install_testing::ExpectedTree;
using install_testing::Gunzip;
using install_testing::HaveTool;
using install_testing::InstallBuild;
using install_testing::kDocDir;
using install_testing::kLibexecDir;
using install_testing::ListTree;
using install_testing::Quote;
using install_testing::ReadFile;
using install_testing::RunShell;
using testing_support::ParameterFileText;
using testing_support::ScratchDirectory;
using testing_support::SwitchOptions;
using testing_support::TmuxSession;

const std::string kSource = MM_SOURCE_DIR;

// True when `file` is gzip made as Debian asks (gzip -9n): no file name
// and no time stamp in the header, and the best compression.
bool IsGzipNine(const std::string& file) {
  const std::string bytes = ReadFile(file);
  return bytes.size() > 10 && bytes.substr(0, 3) == "\x1f\x8b\x08" &&
         (bytes[3] & 0x08) == 0 && bytes.substr(4, 4) == std::string(4, '\0') &&
         bytes[8] == 2;
}

std::string OneBlankBetweenWords(const std::string& text) {
  std::string words;
  for (char c : text) {
    const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
    if (!blank) {
      words += c;
    } else if (!words.empty() && words.back() != ' ') {
      words += ' ';
    }
  }
  return words;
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

// A run as a user starts it: a key on the title screen, F5 once the path
// screen shows `path`, Enter on the parameter screen.
void GoThroughTheScreens(TmuxSession& session, const std::string& path) {
  ASSERT_TRUE(session.WaitFor("Press any key to continue or <ESCAPE>"))
      << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor(path)) << session.Capture();
  session.SendKeys({"F5"});
  ASSERT_TRUE(session.WaitFor("Please fill in the following parameters:"))
      << session.Capture();
  session.SendKeys({"Enter"});
}

TEST_F(InstalledSuite, PrefixHoldsTheProgramsPagesAndDocumentsOnly) {
  EXPECT_EQ(ListTree(prefix()), ExpectedTree());
  const std::vector<std::string> programs = {
      "bin/RBRX", "bin/ORDL", "bin/TWNL", kLibexecDir + std::string("/QSORT")};
  for (const std::string& program : programs) {
    EXPECT_EQ(access((prefix() + "/" + program).c_str(), X_OK), 0) << program;
  }
  for (const char* page : {"rbrx", "ordl", "twnl", "mm-qsort"}) {
    const std::string installed =
        prefix() + "/share/man/man1/" + page + ".1.gz";
    EXPECT_TRUE(IsGzipNine(installed)) << page;
    EXPECT_EQ(Gunzip(installed), ReadFile(kSource + "/man/" + page + ".1"))
        << page;
  }
  const std::string doc = prefix() + "/" + kDocDir + "/";
  for (const char* document : {"README.md", "RELIABILITY.md"}) {
    EXPECT_TRUE(IsGzipNine(doc + document + ".gz")) << document;
    EXPECT_EQ(Gunzip(doc + document + ".gz"),
              ReadFile(kSource + "/" + document))
        << document;
  }
  EXPECT_TRUE(IsGzipNine(doc + "changelog.gz"));
}

// The licence travels as a Debian machine-readable copyright file made
// from LICENSE, and the changelog names this version.
TEST_F(InstalledSuite, CopyrightAndChangelogCarryTheLicenceAndTheVersion) {
  const std::string doc = prefix() + "/" + kDocDir + "/";
  const std::string copyright = ReadFile(doc + "copyright");
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-"
                            "manuals/copyright-format/1.0/\n",
                            0),
            0u)
      << copyright;
  for (const char* line :
       {"\nFiles: *\n",
        "\nCopyright: 2026 the Rubrix, Ordelle and Twinlo authors\n",
        "\nLicense: Expat\n\nLicense: Expat\n Permission is hereby granted",
        "\n .\n THE SOFTWARE IS PROVIDED \"AS IS\"", "\n SOFTWARE.\n"}) {
    EXPECT_NE(copyright.find(line), std::string::npos) << line << copyright;
  }
  // Every line of the terms, in order.
  const std::string licence = ReadFile(kSource + "/LICENSE");
  std::istringstream lines(licence.substr(licence.find("Permission")));
  size_t at = 0;
  for (std::string line; std::getline(lines, line);) {
    at = copyright.find(line.empty() ? "\n .\n" : "\n " + line + "\n", at);
    ASSERT_NE(at, std::string::npos) << line;
  }

  const std::string changelog = Gunzip(doc + "changelog.gz");
  EXPECT_EQ(changelog.rfind(
                "mealmaster-utils (1.60) unstable; urgency=medium\n\n  * ", 0),
            0u)
      << changelog;
  EXPECT_NE(changelog.find("\n -- Unset Maintainer - set "
                           "MM_PACKAGE_MAINTAINER before publishing "
                           "<unset@example.org>  Thu, 24 Dec 2026"),
            std::string::npos)
      << changelog;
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
  EXPECT_EQ(version.out.rfind("RBRX 1.60\n", 0), 0u) << version.out;
  EXPECT_NE(version.out.find("NO WARRANTY"), std::string::npos);

  // One line on what is wrong and where to look, not the whole usage.
  CommandResult bad = RunInstalled("rbrx --colour");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err,
            "RBRX: unrecognized option '--colour'\nTry 'RBRX --help'.\n");
}

TEST_F(InstalledSuite, EveryProgramAnswersToItsLowerCaseName) {
  for (const char* program : {"ordl", "twnl"}) {
    std::string code = program;
    for (char& c : code) c = static_cast<char>(c - 'a' + 'A');
    CommandResult version = RunInstalled(std::string(program) + " --version");
    EXPECT_EQ(version.status, 0) << program;
    EXPECT_EQ(version.out.rfind(code + " 1.60\n", 0), 0u) << version.out;
    CommandResult bad = RunInstalled(std::string(program) + " --what");
    EXPECT_EQ(bad.status, 2) << program;
    EXPECT_NE(bad.err.find(code), std::string::npos) << bad.err;
  }
}

// QSORT is the programs' helper: off PATH under any name, in the
// package's libexec folder, where it still runs by hand.
TEST_F(InstalledSuite, QsortStaysOffPath) {
  for (const char* name : {"QSORT", "qsort"}) {
    CommandResult found = RunInstalled(std::string("command -v ") + name);
    EXPECT_EQ(found.out.find(prefix()), std::string::npos) << found.out;
  }
  CommandResult version =
      RunShell(Quote(prefix() + "/" + kLibexecDir + "/QSORT") + " --version");
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out.rfind("QSORT 1.60\n", 0), 0u) << version.out;
}

TEST_F(InstalledSuite, ManFindsAndRendersEveryPageWithoutWarnings) {
  if (!HaveTool("man")) GTEST_SKIP() << "man is not installed";
  const std::string man1 = prefix() + "/share/man/man1/";
  for (const char* name : {"rbrx", "ordl", "twnl", "mm-qsort", "RBRX"}) {
    const std::string page = man1 + name + ".1.gz";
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
    // ignores case, so RBRX may come as rbrx.1.gz, the same page).
    CommandResult found = RunShell("MANPATH=" + Quote(prefix() + "/share/man") +
                                   " man -w " + name);
    EXPECT_EQ(found.status, 0) << name << found.err;
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(c));
    EXPECT_TRUE(found.out == page + "\n" ||
                found.out == man1 + lower + ".1.gz\n")
        << found.out;
  }
  if (HaveTool("groff")) {
    for (const char* name : {"rbrx", "ordl", "twnl", "mm-qsort"}) {
      CommandResult checked = RunShell(
          "gzip -dc " + Quote(man1 + name + ".1.gz") + " | groff -man -ww -z");
      EXPECT_EQ(checked.status, 0) << name;
      EXPECT_EQ(checked.err, "") << name;
    }
  }
}

// `man qsort` stays the C library's qsort(3) with the suite installed,
// also once mandb has indexed the pages' NAME lines, as a package's
// trigger does.
TEST_F(InstalledSuite, ManQsortIsNeverOurs) {
  if (!HaveTool("man")) GTEST_SKIP() << "man is not installed";
  const std::string manpath = prefix() + "/share/man";
  // The trailing colon adds the system's own folders after ours.
  const std::string lookup = "MANPATH=" + Quote(manpath + ":") + " man -w -a ";
  for (bool indexed : {false, true}) {
    if (indexed) {
      if (!HaveTool("mandb")) break;
      CommandResult index = RunShell("mandb -q -c " + Quote(manpath));
      ASSERT_EQ(index.status, 0) << index.err;
    }
    for (const char* name : {"qsort", "QSORT"}) {
      CommandResult found = RunShell(lookup + name);
      EXPECT_EQ(found.out.find(manpath), std::string::npos)
          << name << (indexed ? " after mandb: " : ": ") << found.out;
    }
    CommandResult ours = RunShell(lookup + "mm-qsort");
    EXPECT_EQ(ours.out, manpath + "/man1/mm-qsort.1.gz\n") << ours.err;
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
        "mv INDEXOLD.RX0 INDEX.MME", "DOSDRIVE_C=~/dos",
        "code page 437 characters and CR LF line ends",
        "iconv -f CP437 -t UTF-8 CAT.TXT | less",
        "iconv -f CP437 -t UTF-8 RBRX.REP > rep.txt",
        "iconv -f UTF-8 -t CP437 rep.txt > rep.new && mv rep.new RBRX.REP",
        "mm-qsort(1)"}},
      {"ordl",
       {"ORDL.PRM", "colors.mmf", "TMP001.TXT", "TMP001.SRT", "TITLES.TXT",
        "INDEX.MME", "INDEX.NEW", "INDEXOLD.DL0", "INDEXOLD.DL9",
        "mv INDEXOLD.DL0 INDEX.MME", "DOSDRIVE_C=~/dos",
        "code page 437 characters and CR LF line ends",
        "iconv -f CP437 -t UTF-8 TITLES.TXT | less", "mm-qsort(1)"}},
      {"twnl",
       {"TWNL.PRM", "colors.mmf", "TMP001.TXT", "TMP001.SRT", "DUPES.TXT",
        "TITLES.TXT", "INDEX.MME", "INDEXOLD.RX0", "DOSDRIVE_C=~/dos",
        "code page 437 characters and CR LF line ends",
        "iconv -f CP437 -t UTF-8 DUPES.TXT | less", "mm-qsort(1)"}},
      {"mm-qsort",
       {"TMP001.TXT", "TMP001.SRT", "QSORT_BUFFER_MB",
        "/usr/libexec/mealmaster-utils/QSORT"}}};
  for (const auto& [name, words] : pages) {
    CommandResult shown =
        RunShell("MANWIDTH=80 man -l " +
                 Quote(prefix() + "/share/man/man1/" + name + ".1.gz"));
    ASSERT_EQ(shown.status, 0) << name;
    // Filled lines break and stretch anywhere: one blank between words.
    const std::string text = OneBlankBetweenWords(shown.out);
    for (const std::string& word : words) {
      EXPECT_NE(text.find(word), std::string::npos)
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
  dir_.Write("RBRX.PRM",
             ParameterFileText(SwitchOptions("NYNNNYNN"), ".\\", {"C:\\MM\\"}));

  TmuxSession session(dir_.path(), ShellPath() + "DOSDRIVE_C=" +
                                       Quote(dir_.path() + "/dos") + " rbrx");
  GoThroughTheScreens(session, "C:\\MM\\");
  if (HasFatalFailure()) return;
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

// TWNL sorts through the QSORT of its own package, even with another
// QSORT earlier on PATH.
TEST_F(InstalledSuite, FullRunSortsWithThePackagesOwnQsort) {
  if (!HaveTool("tmux")) GTEST_SKIP() << "tmux is not installed";
  dir_.MakeDirectory("DB");
  std::string error;
  ASSERT_TRUE(tools::GenerateDatabase(dir_.path() + "/DB", {}, &error))
      << error;
  dir_.Write("decoy/QSORT", "#!/bin/sh\ntouch \"$0.ran\"\nexit 1\n");
  fs::permissions(dir_.path() + "/decoy/QSORT", fs::perms::owner_all);
  dir_.Write("TWNL.PRM",
             ParameterFileText(SwitchOptions("YYNNNN"), ".\\", {"DB\\"}));

  TmuxSession session(dir_.path(), "env PATH=" + Quote(dir_.path() + "/decoy") +
                                       ":" + Quote(prefix() + "/bin") +
                                       ":\"$PATH\" twnl");
  GoThroughTheScreens(session, "DB\\");
  if (HasFatalFailure()) return;
  EXPECT_EQ(session.WaitForExit(60), 0);
  const std::string last = session.CaptureWithHistory();
  EXPECT_NE(last.find("TWNL has been active for"), std::string::npos) << last;
  EXPECT_FALSE(dir_.Exists("decoy/QSORT.ran"));
  EXPECT_TRUE(dir_.Exists("DUPES.TXT"));
  EXPECT_FALSE(dir_.Exists("TMP001.TXT"));
  EXPECT_FALSE(dir_.Exists("TMP001.SRT"));
}

}  // namespace

namespace {

// The variable names tagged in a page's ENVIRONMENT section.
std::vector<std::string> EnvironmentTags(const std::string& page) {
  std::istringstream lines(page);
  std::vector<std::string> tags;
  std::string line;
  bool inside = false;
  bool tag_next = false;
  while (std::getline(lines, line)) {
    if (line.rfind(".SH ", 0) == 0) inside = line == ".SH ENVIRONMENT";
    if (!inside) continue;
    if (tag_next) {
      std::string tag;
      for (char c : line.substr(line.find(' ') + 1)) {
        if (std::isupper(static_cast<unsigned char>(c)) || c == '_') {
          tag += c;
        } else if (!tag.empty()) {
          tags.push_back(tag);
          tag.clear();
        }
      }
      if (!tag.empty()) tags.push_back(tag);
    }
    tag_next = line == ".TP";
  }
  return tags;
}

// The pages name only the variables the programs read: the drive mappings
// and, where QSORT is run, the search path and QSORT's own buffer.
TEST(ManPageText, EnvironmentNamesOnlyWhatIsRead) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> pages = {
      {"rbrx", {"DOSDRIVE_X"}},
      {"ordl", {"DOSDRIVE_X", "PATH", "QSORT_BUFFER_MB"}},
      {"twnl", {"DOSDRIVE_X", "PATH", "QSORT_BUFFER_MB"}},
  };
  for (const auto& [name, variables] : pages) {
    const std::string page = std::string(MM_SOURCE_DIR) + "/man/" + name + ".1";
    EXPECT_EQ(EnvironmentTags(ReadFile(page)), variables) << name;
  }
}

}  // namespace
