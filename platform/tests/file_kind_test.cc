// Files that are not regular files where the programs expect one: a FIFO,
// a folder, a link that leads nowhere, a leftover in the way of a file the
// run makes. Nothing waits, nothing is written through, and each refusal
// names what is there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/atomic_replace.h"
#include "platform/dos_file.h"
#include "platform/failure.h"
#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::ScratchDirectory;

int last_code = 0;
std::string last_reason;

void Record(int code) {
  last_code = code;
  last_reason = CurrentFailureContext().reason;
}

class FileKindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFailureHandler(Record);
    last_code = 0;
    last_reason.clear();
  }
  void TearDown() override { SetFailureHandler(nullptr); }
  ScratchDirectory dir_;
};

// Opened in any mode, a FIFO nobody else has open is refused at once, as
// 75 with what it is; it would otherwise hold the run until a writer or a
// reader came.
TEST_F(FileKindTest, AFifoIsRefusedInEveryModeWithoutWaiting) {
  ASSERT_EQ(mkfifo("PIPE", 0644), 0);
  for (OpenMode mode :
       {OpenMode::kInput, OpenMode::kOutput, OpenMode::kAppend,
        OpenMode::kReadOnly, OpenMode::kWriteOnly, OpenMode::kReadWrite}) {
    SCOPED_TRACE(static_cast<int>(mode));
    last_code = 0;
    DosFile file;
    EXPECT_FALSE(file.Open("PIPE", mode));
    EXPECT_EQ(last_code, kErrPathFileAccess);
    EXPECT_EQ(last_reason, "a FIFO, not a regular file");
  }
  for (auto probe : {ProbeFile, ProbeFileForReading}) {
    last_code = 0;
    const ProbeResult result = probe("PIPE");
    EXPECT_EQ(result.error, kErrPathFileAccess);
    EXPECT_EQ(last_code, kErrPathFileAccess);
    EXPECT_EQ(last_reason, "a FIFO, not a regular file");
  }
  EXPECT_TRUE(NameExists("PIPE"));
  EXPECT_EQ(FileSize("PIPE"), -1);
}

TEST_F(FileKindTest, ALinkThatLeadsNowhereIsNotFoundNotThere) {
  fs::create_symlink("GONE.MME", "INDEX.MME");
  const ProbeResult result = ProbeFile("INDEX.MME");
  EXPECT_EQ(result.error, kErrFileNotFound);
  EXPECT_EQ(last_reason, "a symbolic link to a file that is not there");
  EXPECT_FALSE(fs::exists("GONE.MME")) << "the probe made the link's target";
  EXPECT_FALSE(NameExists("INDEX.MME"));
}

// A file the run makes for itself replaces whatever was left under its
// name, and never writes through it.
TEST_F(FileKindTest, AFreshFileRemovesTheLeftoverAndWritesNothingThrough) {
  dir_.Write("VICTIM.TXT", "keep me");
  const auto leftover_link = [] { fs::create_symlink("VICTIM.TXT", "WORK"); };
  const auto leftover_fifo = [] { ASSERT_EQ(mkfifo("WORK", 0644), 0); };
  const auto leftover_file = [&] { dir_.Write("WORK", "old lines\r\n"); };
  for (const auto& leave : {std::function<void()>(leftover_link),
                            std::function<void()>(leftover_fifo),
                            std::function<void()>(leftover_file)}) {
    leave();
    DosFile work;
    ASSERT_TRUE(work.Open("WORK", OpenMode::kCreateFresh)) << last_reason;
    ASSERT_TRUE(work.WriteLine("new"));
    ASSERT_TRUE(work.Close());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("WORK")));
    EXPECT_EQ(dir_.Read("WORK"), "new\r\n");
    EXPECT_EQ(dir_.Read("VICTIM.TXT"), "keep me");
    fs::remove("WORK");
  }
  // A folder is no leftover of the run's: it stays, and the open fails.
  fs::create_directory("WORK");
  DosFile work;
  EXPECT_FALSE(work.Open("WORK", OpenMode::kCreateFresh));
  EXPECT_EQ(last_code, kErrPathFileAccess);
  EXPECT_TRUE(fs::is_directory("WORK"));
}

// A copy of the index (where there are no links) refuses what is not a
// regular file instead of waiting on it.
TEST_F(FileKindTest, ACopyRefusesAFifo) {
  ASSERT_EQ(mkfifo("INDEX.MME", 0644), 0);
  EXPECT_EQ(CopyFileSynced("INDEX.MME", "INDEXOLD.RX_"), kErrPathFileAccess);
  EXPECT_FALSE(fs::exists("INDEXOLD.RX_"));
}

// Root rewriting a user's file gives the new one the old one's owner, as
// well as its group and mode.
TEST_F(FileKindTest, AReplacementKeepsTheOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file an owner";
  dir_.Write("OLD", "old");
  dir_.Write("NEW", "new");
  ASSERT_EQ(chown("OLD", 4321, 4322), 0);
  ASSERT_EQ(chmod("OLD", 0640), 0);
  EXPECT_EQ(KeepModeOf("OLD", "NEW"), 0);
  struct stat st;
  ASSERT_EQ(stat("NEW", &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace platform
