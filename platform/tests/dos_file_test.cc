// DosFile and the probe when the system fails a step: every failure is
// reported with the code that names it, and nothing is done on a guess.
#include "platform/dos_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/failure.h"
#include "platform/file_step.h"
#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

FileStep failing_step;
int failing_error = 0;
int last_failure = 0;

int FailChosenStep(FileStep step, const std::string&) {
  return step == failing_step ? failing_error : 0;
}
void Record(int code) { last_failure = code; }

class DosFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFailureHandler(Record);
    last_failure = 0;
  }
  void TearDown() override {
    SetFileStepHook(nullptr);
    SetFailureHandler(nullptr);
  }
  static void Fail(FileStep step, int err) {
    failing_step = step;
    failing_error = err;
    SetFileStepHook(FailChosenStep);
  }
  void Put(const std::string& name, const std::string& bytes) {
    scratch_.Write(name, bytes);
  }
  std::string Get(const std::string& name) { return scratch_.Read(name); }

  testing_support::ScratchDirectory scratch_;
};

// Appending starts at the file's length; without it there is no opening.
TEST_F(DosFileTest, AnOpenThatCannotLearnTheLengthFails) {
  Put("TITLES.TXT", "line one\r\n");
  Fail(FileStep::kStat, EIO);
  DosFile file;
  EXPECT_FALSE(file.Open("TITLES.TXT", OpenMode::kAppend));
  EXPECT_EQ(last_failure, kErrDeviceIo);
  EXPECT_FALSE(file.is_open());
  EXPECT_FALSE(file.WriteLine("line two"));
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(Get("TITLES.TXT"), "line one\r\n");
}

TEST_F(DosFileTest, AProbeThatCannotLearnTheLengthFails) {
  Put("RBRX.PRM", "N\r\n");
  Fail(FileStep::kStat, EIO);
  ProbeResult probe = ProbeFile("RBRX.PRM");
  EXPECT_EQ(probe.error, kErrDeviceIo);
  EXPECT_EQ(last_failure, kErrDeviceIo);
  EXPECT_EQ(Get("RBRX.PRM"), "N\r\n");
}

// Each step failing with each error a disk gives, reported with the code
// that says what happened.
TEST_F(DosFileTest, EachFailingStepIsReportedWithItsCode) {
  struct Case {
    FileStep step;
    int err;
    int code;
  } cases[] = {
      {FileStep::kOpen, EACCES, kErrPermissionDenied},
      {FileStep::kOpen, EROFS, kErrPermissionDenied},
      {FileStep::kOpen, ENOENT, kErrFileNotFound},
      {FileStep::kWrite, ENOSPC, kErrDiskFull},
      {FileStep::kWrite, EIO, kErrDeviceIo},
      {FileStep::kSyncFile, EIO, kErrDeviceIo},
      {FileStep::kSyncFile, ENOSPC, kErrDiskFull},
      {FileStep::kClose, EIO, kErrDeviceIo},
      {FileStep::kRead, EIO, kErrDeviceIo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(FileStepName(c.step)) + " failing with " +
                 strerror(c.err));
    Put("DATA.DAT", std::string(100, 'd'));
    last_failure = 0;
    Fail(c.step, c.err);
    DosFile file;
    char record[10];
    bool ok = file.Open("DATA.DAT", OpenMode::kReadWrite) &&
              file.ReadAt(0, record, sizeof record) &&
              file.WriteAt(0, "new", 3) && file.Sync() && file.Close();
    EXPECT_FALSE(ok);
    EXPECT_EQ(last_failure, c.code);
    SetFileStepHook(nullptr);
    file.Close();
  }
}

}  // namespace
}  // namespace platform
