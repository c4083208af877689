// Runs of the three programs on a list of databases: batch runs in-process
// and as the real programs (with -C, as a crontab line starts them), the
// refusal of a bad line, and UTF-8 on both streams for folder names.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "catclean/rbrx_profile.h"
#include "dupfind/twnl_profile.h"
#include "platform/ascii.h"
#include "shell/batch_run.h"
#include "shell/listed_paths.h"
#include "sorter/ordl_profile.h"
#include "tests/programs/batch_test_support.h"
#include "tests/support/file_faults.h"
#include "tests/support/json_value.h"

namespace shell {
namespace {

using batch_testing::CaughtStream;
using batch_testing::Contents;
using batch_testing::ReadFolder;
using testing_support::ParameterFileText;
using testing_support::ScratchDirectory;

struct ProgramCase {
  const char* code;
  const ProgramProfile& (*profile)();
  std::vector<std::string> options;
  const char* report;  // a report the options ask for
};

const ProgramCase kPrograms[] = {
    {"RBRX",
     catclean::RbrxProfile,
     {"Y", "Y", "N", "N", "Y", "Y", "Y", "N"},
     "NOCAT.TXT"},
    {"ORDL",
     sorter::OrdlProfile,
     {"Y", "Y", "Y", "N", "Y", "Y", "               "},
     "TITLES.TXT"},
    {"TWNL", dupfind::TwnlProfile, {"Y", "Y", "N", "N", "N", "N"}, "DUPES.TXT"},
};

class ListedPathsRunTest : public ::testing::Test {
 protected:
  void SetUp() override { batch_testing::PutProgramsOnPath(); }
  void TearDown() override { ForgetListedPaths(); }
};

TEST_F(ListedPathsRunTest, ABatchRunWorksOnTheListNotOnTheSavedPaths) {
  for (const ProgramCase& c : kPrograms) {
    SCOPED_TRACE(c.code);
    const std::string prm = std::string(c.profile().parameter_file);
    std::map<std::string, std::string> saved_paths_run;
    {
      ScratchDirectory dir;
      batch_testing::WriteDatabases(dir);
      dir.Write(prm, ParameterFileText(c.options, ".\\",
                                       {"RECIPES\\", "DESSERTS\\"}));
      CaughtStream out, err;
      ASSERT_EQ(RunBatch(c.profile(), out.file(), err.file()), 0) << err.Text();
      saved_paths_run = Contents(ReadFolder());
    }
    // Saved paths that would be refused: the list and --output stand in
    // their place, and the run saves them as its paths.
    ScratchDirectory dir;
    batch_testing::WriteDatabases(dir);
    dir.Write(prm,
              ParameterFileText(c.options, "X:\\NOWHERE\\", {"X:\\GONE\\"}));
    dir.Write("lists/dbs.txt", "# the collection\nRECIPES\n\nDESSERTS\\\n");
    CaughtStream out, err, refusals;
    ASSERT_TRUE(
        PrepareListedPaths(c.profile(), "lists/dbs.txt", ".", refusals.file()))
        << refusals.Text();
    ASSERT_EQ(RunBatch(c.profile(), out.file(), err.file()), 0) << err.Text();
    std::map<std::string, std::string> files = Contents(ReadFolder());
    files.erase("lists/dbs.txt");
    EXPECT_EQ(files, saved_paths_run);
    EXPECT_TRUE(dir.Exists(c.report));
  }
}

// The real programs through sh, started elsewhere.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Program(const ProgramCase& c) {
  return std::string(std::getenv("MM_BIN_DIR")) + "/" + c.code;
}

// The two databases and the program's settings, with `entries` saved.
void PrepareFolder(const ScratchDirectory& dir, const ProgramCase& c,
                   const std::vector<std::string>& entries) {
  batch_testing::WriteDatabases(dir);
  dir.Write(std::string(c.profile().parameter_file),
            ParameterFileText(c.options, ".\\", entries));
}

TEST_F(ListedPathsRunTest, MinusCRunsTheRealProgramsAsIfStartedThere) {
  if (std::getenv("MM_BIN_DIR") == nullptr) GTEST_SKIP() << "no MM_BIN_DIR";
  for (const ProgramCase& c : kPrograms) {
    SCOPED_TRACE(c.code);
    ScratchDirectory dir;
    PrepareFolder(dir, c, {});
    dir.MakeDirectory("reports");
    dir.Write("dbs.txt", "~/RECIPES\n" + dir.path() + "/DESSERTS\n");
    // From another folder, with ~ in the list standing for the home folder.
    const std::string command = "cd / && HOME='" + dir.path() + "' " +
                                Program(c) + " -C '" + dir.path() +
                                "' --databases dbs.txt --output reports" +
                                " --batch </dev/null";
    ASSERT_EQ(Shell(command + " >'" + dir.path() + "/out.txt' 2>'" +
                    dir.path() + "/err.txt'"),
              0)
        << dir.Read("err.txt");
    EXPECT_TRUE(dir.Exists(std::string("reports/") + c.report));
    EXPECT_NE(
        dir.Read("out.txt").find(std::string(c.code) + " has been active for"),
        std::string::npos);
    std::string dos_folder = platform::AsciiUpper(dir.path());
    for (char& ch : dos_folder) ch = ch == '/' ? '\\' : ch;
    EXPECT_NE(dir.Read("err.txt").find("Database File 2 " + dos_folder +
                                       "\\DESSERTS\\: done"),
              std::string::npos)
        << dir.Read("err.txt");
  }
}

TEST_F(ListedPathsRunTest, WhatCannotBeEnteredOrListedIsOneLineAndExitOne) {
  if (std::getenv("MM_BIN_DIR") == nullptr) GTEST_SKIP() << "no MM_BIN_DIR";
  for (const ProgramCase& c : kPrograms) {
    SCOPED_TRACE(c.code);
    ScratchDirectory dir;
    PrepareFolder(dir, c, {"RECIPES\\"});
    dir.Write("dbs.txt", "RECIPES\n# gone since\nOLD\n");
    const std::string code = c.code;
    const std::string streams = " </dev/null >out.txt 2>err.txt";
    EXPECT_EQ(Shell("cd '" + dir.path() + "' && " + Program(c) +
                    " -C ./NOT-THERE --batch" + streams),
              1);
    EXPECT_EQ(dir.Read("err.txt"),
              code +
                  ": cannot change to directory './NOT-THERE': No such "
                  "file or directory\n");
    const auto before = ReadFolder();
    EXPECT_EQ(Shell("cd '" + dir.path() + "' && " + Program(c) +
                    " --databases dbs.txt --batch" + streams),
              1);
    EXPECT_EQ(dir.Read("err.txt"), code + ": dbs.txt:3: OLD: Path not found\n");
    EXPECT_EQ(dir.Read("out.txt"), "");
    // A script asking for the summary gets one, saying what was refused.
    EXPECT_EQ(Shell("cd '" + dir.path() + "' && " + Program(c) +
                    " --databases dbs.txt --batch --json" + streams),
              1);
    EXPECT_EQ(dir.Read("err.txt"), code + ": dbs.txt:3: OLD: Path not found\n");
    testing_support::JsonValue summary;
    std::string error;
    ASSERT_TRUE(
        testing_support::ParseJson(dir.Read("out.txt"), &summary, &error))
        << error << ": " << dir.Read("out.txt");
    EXPECT_EQ(summary["exit_status"].number, 1);
    EXPECT_EQ(summary["error"]["message"].text,
              code + ": dbs.txt:3: OLD: Path not found");
    // Nothing was run: the saved settings and the databases as they were.
    auto after = ReadFolder();
    after.erase("out.txt");
    after.erase("err.txt");
    auto unchanged = before;
    unchanged.erase("out.txt");
    unchanged.erase("err.txt");
    EXPECT_TRUE(after == unchanged);
  }
}

TEST_F(ListedPathsRunTest, FolderNamesAreUtf8OnBothStreams) {
  ScratchDirectory dir;
  batch_testing::WriteDatabases(dir);
  // A folder whose UTF-8 name holds a letter of code page 437: é is 0x82.
  dir.Write(
      "Entr\xC3\xA9"
      "es/INDEX.MME",
      dir.Read("RECIPES/INDEX.MME"));
  dir.MakeDirectory("R\xC3\xA9sultats");
  dir.Write("dbs.txt",
            "Entr\xC3\xA9"
            "es\n");
  dir.Write("ORDL.PRM", ParameterFileText(kPrograms[1].options, ".\\", {}));
  CaughtStream out, err, refusals;
  ASSERT_TRUE(PrepareListedPaths(sorter::OrdlProfile(), "dbs.txt",
                                 "R\xC3\xA9sultats", refusals.file()))
      << refusals.Text();
  ASSERT_EQ(RunBatch(sorter::OrdlProfile(), out.file(), err.file()), 0)
      << err.Text();
  // Each pass over the database (the re-sort, the titles list) says so.
  EXPECT_NE(err.Text().find("ORDL: Database File 1 ENTR\xC3\xA9"
                            "ES\\: started\n"
                            "ORDL: Database File 1 ENTR\xC3\xA9"
                            "ES\\: done\n"),
            std::string::npos)
      << err.Text();
  EXPECT_EQ(err.Text().find('\x82'), std::string::npos);
  EXPECT_NE(out.Text().find("R\xC3\xA9SULTATS\\TITLES.TXT"), std::string::npos)
      << out.Text();
  // The files keep code page 437: the saved paths and the titles list.
  EXPECT_NE(dir.Read("ORDL.PRM")
                .find("\r\nENTR\x82"
                      "ES\\\r\n"),
            std::string::npos);
  EXPECT_TRUE(dir.Exists("R\xC3\xA9sultats/TITLES.TXT"));
  ForgetListedPaths();

  // A refused saved path shows in UTF-8 too.
  dir.MakeDirectory("Vid\xC3\xA9");
  dir.Write("RBRX.PRM",
            ParameterFileText(kPrograms[0].options, ".\\", {"VID\x82\\"}));
  CaughtStream out2, err2;
  EXPECT_EQ(RunBatch(catclean::RbrxProfile(), out2.file(), err2.file()), 1);
  EXPECT_EQ(err2.Text(),
            "RBRX: Database File 1 VID\xC3\xA9\\: INDEX.MME not found in this "
            "path\n");
}

// A failing step names the Linux path it failed on: the error report on
// standard error shows it as it is on disk, not its bytes read as code
// page 437.
TEST_F(ListedPathsRunTest, TheErrorReportNamesALinuxFolderInUtf8) {
  ScratchDirectory dir;
  batch_testing::WriteDatabases(dir);
  std::filesystem::rename("RECIPES",
                          "Entr\xC3\xA9"
                          "es");
  dir.Write("RBRX.PRM", ParameterFileText(kPrograms[0].options, ".\\",
                                          {"ENTR\x82"
                                           "ES\\"}));
  CaughtStream out, err;
  {
    testing_support::FileFaults faults;
    faults.FailEvery(platform::FileStep::kRenameOver, "INDEX.MME", EIO);
    EXPECT_EQ(RunBatch(catclean::RbrxProfile(), out.file(), err.file()), 1);
  }
  EXPECT_NE(err.Text().find("\n./Entr\xC3\xA9"
                            "es/INDEX.NEW: Input/output error\n"),
            std::string::npos)
      << err.Text();
  EXPECT_EQ(err.Text().find("\xC3\x83"), std::string::npos) << err.Text();
}

}  // namespace
}  // namespace shell
