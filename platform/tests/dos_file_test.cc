// DosFile and the probe when the system fails a step: every failure is
// reported with the code that names it, and nothing is done on a guess.
#include "platform/dos_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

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
  // Whether the scratch folder's file system sets room aside at all.
  bool CanReserveRoom() {
    const int probe = open((scratch_.path() + "/PROBE").c_str(),
                           O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    const bool can = fallocate(probe, FALLOC_FL_KEEP_SIZE, 0, 1 << 20) == 0;
    close(probe);
    return can;
  }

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

// Records numbered in their first byte, the rest of each its own letter.
std::string NumberedRecords(int first, int count) {
  std::string bytes;
  for (int n = first; n < first + count; ++n) {
    std::string record(634, static_cast<char>('a' + n % 26));
    record[0] = static_cast<char>(n);
    bytes += record;
  }
  return bytes;
}

// A write of a megabyte and more goes out from the caller's memory, between
// buffered writes before and after it, and lands where they would have:
// over a buffered record it replaces, too.
TEST_F(DosFileTest, ALargeWriteLandsBetweenBufferedOnes) {
  const std::string large = NumberedRecords(1, 2000);  // 1.2 MiB
  DosFile file;
  ASSERT_TRUE(file.Open("R.DAT", OpenMode::kReadWrite));
  file.WriteBehind();
  ASSERT_TRUE(file.WriteAt(0, NumberedRecords(0, 1).data(), 634));
  ASSERT_TRUE(file.WriteAt(634, std::string(634, 'x').data(), 634));
  ASSERT_TRUE(file.WriteAt(634, large.data(), large.size()));
  ASSERT_TRUE(file.WriteAt(2001 * 634, NumberedRecords(2001, 1).data(), 634));
  EXPECT_EQ(file.Length(), 2002 * 634);
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(Get("R.DAT"), NumberedRecords(0, 2002));

  Fail(FileStep::kWrite, ENOSPC);
  ASSERT_TRUE(file.Open("R.DAT", OpenMode::kReadWrite));
  EXPECT_FALSE(file.WriteAt(0, large.data(), large.size()));
  EXPECT_EQ(last_failure, kErrDiskFull);
}

// A view shows what a read would give: records inside the read buffer, one
// across its end, a jump back, and zeros past the end of the file.
TEST_F(DosFileTest, AViewShowsWhatAReadGives) {
  const std::string records = NumberedRecords(0, 300);
  Put("R.DAT", records);
  DosFile file;
  ASSERT_TRUE(file.Open("R.DAT", OpenMode::kReadOnly));
  for (int n : {1, 2, 3, 103, 104, 105, 299, 17, 18}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(std::string(file.ViewAt(int64_t{n} * 634, 634), 634),
              records.substr(n * 634, 634));
  }
  EXPECT_EQ(std::string(file.ViewAt(299 * 634 + 600, 634), 634),
            records.substr(299 * 634 + 600) + std::string(600, '\0'));
  EXPECT_EQ(std::string(file.ViewAt(400 * 634, 634), 634),
            std::string(634, '\0'));
  EXPECT_EQ(last_failure, 0);

  // A failed read is reported, and its view holds zeros, not stale bytes.
  ASSERT_TRUE(file.Open("R.DAT", OpenMode::kReadOnly));
  Fail(FileStep::kRead, EIO);
  EXPECT_EQ(std::string(file.ViewAt(5 * 634, 634), 634),
            std::string(634, '\0'));
  EXPECT_EQ(last_failure, kErrDeviceIo);
}

// Reads of every size give the file's bytes, and zeros past its end: small
// ones that walk on through the read buffer, large ones that go past it
// straight into the caller's memory, and ones that jump.
TEST_F(DosFileTest, ReadsOfEverySizeGiveTheFileThenZeros) {
  const std::string records = NumberedRecords(0, 300);  // 186 KiB
  const std::string padded = records + std::string(300 * 634, '\0');
  Put("R.DAT", records);
  struct Read {
    int64_t offset;
    size_t size;
  };
  const Read reads[] = {
      {0, 634},
      {634, 100 * 634},
      {101 * 634, 634},
      {102 * 634, 634},
      {103 * 634, 150 * 634},
      {253 * 634, 120 * 634},  // across the end
      {10 * 634, 200 * 634},
      {400 * 634, 150 * 634},  // all past it
      {299 * 634, 634},
      {300 * 634, 634},
  };
  DosFile file;
  ASSERT_TRUE(file.Open("R.DAT", OpenMode::kReadOnly));
  for (const Read& read : reads) {
    SCOPED_TRACE(testing::Message() << read.offset << " " << read.size);
    std::string bytes(read.size, 'x');
    ASSERT_TRUE(file.ReadAt(read.offset, bytes.data(), bytes.size()));
    EXPECT_EQ(bytes, padded.substr(read.offset, read.size));
  }
  EXPECT_EQ(last_failure, 0);
}

// Viewed lines are the lines ReadLine gives, those across the read buffer's
// end included, and past the last one the reading fails the same way.
TEST_F(DosFileTest, ViewedLinesAreTheLinesRead) {
  std::string text;
  for (int n = 0; n < 3000; ++n) {
    text += std::string(n % 97, static_cast<char>('a' + n % 26)) +
            (n % 3 == 0 ? "\n" : "\r\n");
  }
  text += std::string(70000, 'z') + "\r\nlast";  // longer than the buffer
  Put("LINES.TXT", text);
  DosFile read;
  DosFile viewed;
  ASSERT_TRUE(read.Open("LINES.TXT", OpenMode::kInput));
  ASSERT_TRUE(viewed.Open("LINES.TXT", OpenMode::kInput));
  std::string expected;
  std::string_view line;
  int lines = 0;
  while (!read.AtEnd()) {
    ASSERT_TRUE(read.ReadLine(&expected));
    ASSERT_FALSE(viewed.AtEnd());
    ASSERT_TRUE(viewed.ReadLineView(&line));
    ASSERT_EQ(line, expected) << "line " << lines;
    ++lines;
  }
  EXPECT_EQ(lines, 3002);
  EXPECT_TRUE(viewed.AtEnd());
  EXPECT_FALSE(viewed.ReadLineView(&line));
  EXPECT_EQ(last_failure, kErrReadPastEnd);
}

// How many of a file's pages are in the page cache.
size_t CachedPages(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const off_t size = lseek(fd, 0, SEEK_END);
  void* map = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  close(fd);
  const size_t pages = (size + 4095) / 4096;
  std::vector<unsigned char> in_core(pages);
  mincore(map, size, in_core.data());
  munmap(map, size);
  size_t cached = 0;
  for (unsigned char c : in_core) cached += c & 1;
  return cached;
}

void ReadThrough(DosFile& file, const std::string& name, bool forget) {
  ASSERT_TRUE(file.Open(name, OpenMode::kReadOnly));
  if (forget) file.ForgetPagesOnClose();
  std::vector<char> bytes(file.Length());
  ASSERT_TRUE(file.ReadAt(0, bytes.data(), bytes.size()));
  ASSERT_TRUE(file.Close());
}

// A file read for the last time leaves the cache when it is closed; the
// next file opened through the same object keeps its pages.
TEST_F(DosFileTest, AFileReadForTheLastTimeLeavesTheCache) {
  Put("OLD.MME", NumberedRecords(1, 1000));
  const std::string path = scratch_.path() + "/OLD.MME";
  {
    // Only pages on the disk can be dropped.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(fsync(fd), 0);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
  }
  if (CachedPages(path) != 0) GTEST_SKIP() << "the file system keeps pages";

  DosFile file;
  ReadThrough(file, "OLD.MME", /*forget=*/false);
  EXPECT_GT(CachedPages(path), 0u);
  ReadThrough(file, "OLD.MME", /*forget=*/true);
  EXPECT_EQ(CachedPages(path), 0u);
  ReadThrough(file, "OLD.MME", /*forget=*/false);
  EXPECT_GT(CachedPages(path), 0u);
}

// Room set aside for a file changes neither its length nor what is written
// into it, and the blocks are there at once where the file system sets
// room aside at all.
TEST_F(DosFileTest, ReservedRoomLeavesTheLengthAndTheBytes) {
  const std::string records = NumberedRecords(1, 3);
  const std::string path = scratch_.path() + "/NEW.MME";
  DosFile file;
  ASSERT_TRUE(file.Open("NEW.MME", OpenMode::kCreateNew));
  file.ReserveRoom(1 << 20);
  EXPECT_EQ(file.Length(), 0);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  const int64_t reserved = int64_t{st.st_blocks} * 512;
  ASSERT_TRUE(file.WriteAt(0, records.data(), records.size()));
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(Get("NEW.MME"), records);

  if (!CanReserveRoom()) GTEST_SKIP() << "the file system sets no room aside";
  EXPECT_GE(reserved, 1 << 20);
}

// Room set aside to append lines lies after what the file holds and what
// is appended before it, and leaves both alone.
TEST_F(DosFileTest, RoomToAppendLiesAfterWhatIsThere) {
  const std::string path = scratch_.path() + "/TMP001.TXT";
  const std::string held(3 << 20, 'x');
  Put("TMP001.TXT", held);
  DosFile file;
  ASSERT_TRUE(file.Open("TMP001.TXT", OpenMode::kAppend));
  ASSERT_TRUE(file.WriteLine("first"));
  file.ReserveRoomToAppend(1 << 20);
  ASSERT_TRUE(file.WriteLine("second"));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(Get("TMP001.TXT"), held + "first\r\nsecond\r\n");
  if (!CanReserveRoom()) GTEST_SKIP() << "the file system sets no room aside";
  EXPECT_GE(int64_t{st.st_blocks} * 512, (3 << 20) + (1 << 20));
}
}  // namespace
}  // namespace platform
