#include "platform/dos_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/dos_file.h"
#include "platform/failure.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "dospath-XXXXXX");
    root_ = mkdtemp(pattern.data());
    fs::current_path(root_);
    SetFailureHandler(&DosPathTest::Record);
    last_failure = 0;
  }
  void TearDown() override {
    SetFailureHandler(nullptr);
    unsetenv("DOSDRIVE_C");
    fs::current_path(saved_);
    fs::remove_all(root_);
  }
  static void Record(int code) { last_failure = code; }
  void Touch(const std::string& name, const std::string& bytes = "x") {
    fs::create_directories(fs::path(root_ / name).parent_path());
    std::ofstream(root_ / name) << bytes;
  }
  std::string Resolve(const std::string& dos) {
    std::string path;
    EXPECT_EQ(ResolveDosPath(dos, &path), 0) << dos;
    return path;
  }

  static inline int last_failure = 0;
  fs::path saved_;
  fs::path root_;
};

TEST_F(DosPathTest, NamesAreFoundWhateverTheirCase) {
  Touch("mm/Index.mme");
  EXPECT_EQ(Resolve("MM\\INDEX.MME"), "./mm/Index.mme");
  EXPECT_EQ(Resolve(".\\MM\\INDEX.MME"), "././mm/Index.mme");
  EXPECT_EQ(Resolve("mm/index.MME"), "./mm/Index.mme");
}

TEST_F(DosPathTest, TheExactSpellingWinsElseTheFirstInByteOrder) {
  Touch("d/index.mme");
  Touch("d/INDEX.MME");
  Touch("d/Index.mme");
  EXPECT_EQ(Resolve("D\\Index.mme"), "./d/Index.mme");
  EXPECT_EQ(Resolve("D\\INDEX.mme"), "./d/INDEX.MME");
  EXPECT_EQ(Resolve("D\\iNDEX.MME"), "./d/INDEX.MME");
}

TEST_F(DosPathTest, ANewFileKeepsTheProgramsSpelling) {
  fs::create_directories(root_ / "out");
  EXPECT_EQ(Resolve("OUT\\CAT.TXT"), "./out/CAT.TXT");
}

TEST_F(DosPathTest, DriveLettersMapThroughTheEnvironment) {
  Touch("dos/MM/INDEX.MME");
  std::string path;
  EXPECT_EQ(ResolveDosPath("C:\\MM\\", &path), kErrDeviceUnavailable);
  setenv("DOSDRIVE_C", (root_ / "dos").c_str(), 1);
  EXPECT_EQ(Resolve("C:\\mm\\index.mme"),
            (root_ / "dos/MM/INDEX.MME").string());
  EXPECT_EQ(Resolve("c:MM\\INDEX.MME"), (root_ / "dos/MM/INDEX.MME").string());
}

TEST_F(DosPathTest, ALeadingBackslashStartsAtTheRoot) {
  EXPECT_EQ(Resolve("\\TMP\\"), "/tmp");
}

TEST_F(DosPathTest, WildcardsAndControlCharactersAreBadNames) {
  std::string path;
  EXPECT_EQ(ResolveDosPath("A*B\\", &path), kErrBadFileName);
  EXPECT_EQ(ResolveDosPath("A?\\", &path), kErrBadFileName);
  EXPECT_EQ(ResolveDosPath(std::string("A\x1b[2J\\"), &path), kErrBadFileName);
}

TEST(DosErrorTest, SystemErrorsMapToDosCodes) {
  struct Case {
    int err;
    bool parent_missing;
    int code;
  } cases[] = {
      {ENOENT, true, 76},       {ENOENT, false, 53},
      {ENOTDIR, false, 76},     {EACCES, false, 70},
      {EROFS, false, 70},       {EPERM, false, 70},
      {ENOSPC, false, 61},      {ENAMETOOLONG, false, 64},
      {EMFILE, false, 67},      {EIO, false, 57},
      {EXDEV, false, 74},       {EEXIST, false, 58},
      {EBUSY, false, 75},       {ENOMEDIUM, false, 71},
      {EMEDIUMTYPE, false, 72}, {ETIMEDOUT, false, 24},
      {ENOMEM, false, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(c.err, c.parent_missing), c.code) << c.err;
  }
}

TEST_F(DosPathTest, ProbeLeavesNoFileBehind) {
  fs::create_directories(root_ / "empty");
  ProbeResult probe = ProbeFile("EMPTY\\INDEX.MME");
  EXPECT_EQ(probe.error, 0);
  EXPECT_EQ(probe.length, 0);
  EXPECT_TRUE(fs::is_empty(root_ / "empty"));
  Touch("full/INDEX.MME", std::string(1268, 'r'));
  EXPECT_EQ(ProbeFile("FULL\\INDEX.MME").length, 1268);
}

TEST_F(DosPathTest, ProbeOfAMissingDirectoryReportsPathNotFound) {
  ProbeResult probe = ProbeFile("NOWHERE\\INDEX.MME");
  EXPECT_EQ(probe.error, kErrPathNotFound);
  EXPECT_EQ(last_failure, kErrPathNotFound);
}

TEST_F(DosPathTest, TextLinesAndTheReadPastTheEnd) {
  Touch("a.txt", "one\r\ntwo\nthree");
  DosFile file;
  ASSERT_TRUE(file.Open("A.TXT", OpenMode::kInput));
  std::string line;
  ASSERT_TRUE(file.ReadLine(&line));
  EXPECT_EQ(line, "one");
  ASSERT_TRUE(file.ReadLine(&line));
  EXPECT_EQ(line, "two");
  ASSERT_TRUE(file.ReadLine(&line));
  EXPECT_EQ(line, "three");
  EXPECT_TRUE(file.AtEnd());
  EXPECT_FALSE(file.ReadLine(&line));
  EXPECT_EQ(last_failure, kErrReadPastEnd);
}

TEST_F(DosPathTest, OpeningAMissingFileForInputIsFileNotFound) {
  DosFile file;
  EXPECT_FALSE(file.Open("MISSING.TXT", OpenMode::kInput));
  EXPECT_EQ(last_failure, kErrFileNotFound);
  EXPECT_FALSE(file.Open("NODIR\\MISSING.TXT", OpenMode::kOutput));
  EXPECT_EQ(last_failure, kErrPathNotFound);
}

TEST_F(DosPathTest, RecordsReadBackWhatWasWritten) {
  DosFile file;
  ASSERT_TRUE(file.Open("R.DAT", OpenMode::kReadWrite));
  std::string record(634, 'a');
  for (int n = 0; n < 300; ++n) {
    record[0] = static_cast<char>(n);
    ASSERT_TRUE(file.WriteAt(int64_t{n} * 634, record.data(), 634));
  }
  EXPECT_EQ(file.Length(), 300 * 634);
  char back[634];
  ASSERT_TRUE(file.ReadAt(299 * 634, back, 634));
  EXPECT_EQ(static_cast<unsigned char>(back[0]), 299 % 256);
  // Past the end a record reads as zero bytes.
  ASSERT_TRUE(file.ReadAt(400 * 634, back, 634));
  EXPECT_EQ(back[0], 0);
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(fs::file_size(root_ / "R.DAT"), 300u * 634);
}

}  // namespace
}  // namespace platform
