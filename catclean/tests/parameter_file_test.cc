// The parameter file under faults: the list of 90 databases it keeps is
// the user's work, so no failure may replace it by the defaults or leave
// it empty, and a save keeps the file's mode and a symbolic link to it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "catclean/rbrx_profile.h"
#include "platform/file_step.h"
#include "tests/support/file_faults.h"
#include "tests/support/program_run.h"

namespace {

using platform::FileStep;
using testing_support::FileFaults;
using testing_support::kEsc;
using testing_support::ProgramRun;
using testing_support::ScratchDirectory;

// A file as a user leaves it: options and a long list of databases.
std::string SavedFile() {
  std::string saved = "N\r\nY\r\nN\r\nN\r\nN\r\nY\r\nN\r\nN\r\n.\\\r\n";
  for (int k = 0; k < 90; ++k) {
    saved +=
        "X:\\" + std::string(20, static_cast<char>('A' + k % 26)) + "\\\r\n";
  }
  return saved;
}

TEST(ParameterFileTest, ALengthThatCannotBeLearnedEndsInTheReport) {
  ScratchDirectory dir;
  dir.Write("RBRX.PRM", SavedFile());
  FileFaults faults;
  faults.FailEvery(FileStep::kStat, "RBRX.PRM", EIO);
  ProgramRun run(catclean::RbrxProfile());
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(ProgramRun::Row(5).substr(0, 45),
            "An error has occured:  57 ,in section:  600  ");
  EXPECT_EQ(ProgramRun::Row(7).substr(0, 42),
            "The error reported was: \"Device i/o error\"");
  EXPECT_EQ(dir.Read("RBRX.PRM"), SavedFile());
}

// No new name can be made beside the file, and then the rewrite in place
// fails too, at any of its writes or at its end: the file keeps lines.
TEST(ParameterFileTest, TwoFaultsInARowNeverLeaveAnEmptyFile) {
  struct Case {
    std::string name;
    FileStep step;
    int err;
    int code;
  } cases[] = {
      {"a write fails", FileStep::kWrite, ENOSPC, 61},
      {"the sync fails", FileStep::kSyncFile, EIO, 57},
      {"cutting the rest off fails", FileStep::kTruncate, EIO, 57},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    dir.Write("RBRX.PRM", SavedFile());
    FileFaults faults;
    faults.FailEvery(FileStep::kCreate, "RBRX.NEW", EACCES);
    faults.FailEvery(c.step, "RBRX.PRM", c.err);
    ProgramRun run(catclean::RbrxProfile());
    run.Key(kEsc);
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(ProgramRun::Row(5).substr(0, 45),
              "An error has occured:  " + std::to_string(c.code) +
                  " ,in section:  2500 ");
    const std::string after = dir.Read("RBRX.PRM");
    EXPECT_GE(after.size(), SavedFile().size());
    EXPECT_EQ(after.substr(0, 3), "N\r\n");
  }
}

TEST(ParameterFileTest, ASaveInPlaceEndsWhereTheNewLinesEnd) {
  ScratchDirectory dir;
  // Lines behind the last value are not read, and not saved again.
  dir.Write("RBRX.PRM", SavedFile() + "an old line\r\nand another\r\n");
  FileFaults faults;
  faults.FailEvery(FileStep::kCreate, "RBRX.NEW", EACCES);
  ProgramRun run(catclean::RbrxProfile());
  run.Key(kEsc);
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(dir.Read("RBRX.PRM"), SavedFile());
  EXPECT_EQ(dir.List(), std::vector<std::string>{"RBRX.PRM"});
}

TEST(ParameterFileTest, ASaveKeepsTheModeOfTheFile) {
  ScratchDirectory dir;
  dir.Write("RBRX.PRM", SavedFile());
  const std::string path = dir.path() + "/RBRX.PRM";
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  ProgramRun run(catclean::RbrxProfile());
  run.Key(kEsc);
  ASSERT_TRUE(run.Run());
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(dir.Read("RBRX.PRM"), SavedFile());
}

// A parameter file kept elsewhere behind a symbolic link (with the user's
// other settings, say) is saved where the link leads; the link stays.
TEST(ParameterFileTest, ASaveGoesWhereASymbolicLinkLeads) {
  struct Case {
    std::string name;
    std::string target;
  } cases[] = {
      {"a file of the same name", "conf/RBRX.PRM"},
      {"a file of another name", "conf/rubrix-settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    // The lines after the values are not saved again, so a save that
    // reaches the target shows in it.
    dir.Write(c.target, SavedFile() + "an old line\r\n");
    const std::string link = dir.path() + "/RBRX.PRM";
    ASSERT_EQ(symlink(c.target.c_str(), link.c_str()), 0);
    ProgramRun run(catclean::RbrxProfile());
    run.Key(kEsc);
    ASSERT_TRUE(run.Run());
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(dir.Read(c.target), SavedFile());
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"RBRX.PRM", "conf"}));
    EXPECT_EQ(dir.List("conf").size(), 1u);
  }
}

}  // namespace
