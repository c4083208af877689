/*
 * Runs the file replacement calls on real files in a scratch folder, then checks both the returned
 * code and what is left on the disk. A hook set with SetFileStepHook sees the steps the calls
 * take: the fixture's hook counts them, and some tests swap in one that returns an errno to make a
 * chosen step fail. The hook and the counter are global, so SetUp sets both afresh and TearDown
 * takes the hook away.
 */
#include "platform/atomic_replace.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_step.h"
#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The steps that change something or force it to the disk.
int steps = 0;
// Returning 0 lets the step go ahead; the hooks further down return an errno instead, which makes
// it fail.
int CountStep(FileStep step, const std::string&) {
  if (step != FileStep::kStat) ++steps;
  return 0;
}

class AtomicReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A relative name, so this relies on scratch_, built before SetUp runs, having made its folder
    // the current directory.
    fs::create_directory("DB");
    steps = 0;
    SetFileStepHook(CountStep);
  }
  void TearDown() override { SetFileStepHook(nullptr); }
  void Put(const std::string& name, const std::string& bytes) {
    scratch_.Write(name, bytes);
  }
  std::string Get(const std::string& name) { return scratch_.Read(name); }

  testing_support::ScratchDirectory scratch_;
};

TEST_F(AtomicReplaceTest, FileSizeTellsMissingFromEmpty) {
  Put("DB/EMPTY", "");
  Put("DB/FULL", "12345");
  EXPECT_EQ(FileSize("DB\\EMPTY"), 0);
  EXPECT_EQ(FileSize("DB\\FULL"), 5);
  EXPECT_EQ(FileSize("DB\\full"), 5) << "names are looked up in any case";
  EXPECT_EQ(FileSize("DB\\NONE"), -1);
  EXPECT_EQ(FileSize("DB"), -1) << "a directory is no file";
  // Lookups arrive as kStat, which CountStep leaves out.
  EXPECT_EQ(steps, 0) << "looking changes nothing";
}

TEST_F(AtomicReplaceTest, NothingReplacesAnExistingFileButRenameOver) {
  struct Case {
    std::string name;
    int (*call)(std::string_view, std::string_view);
    int code;
    std::string target_after;
    bool source_after;
  } cases[] = {
      {"RenameNoReplace", RenameNoReplace, 58, "old", true},
      {"RenameOver", RenameOver, 0, "new", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files are written anew in each round, since RenameOver uses up the source and changes
    // the target.
    Put("DB/FROM", "new");
    Put("DB/TO", "old");
    EXPECT_EQ(c.call("DB\\FROM", "DB\\TO"), c.code);
    EXPECT_EQ(Get("DB/TO"), c.target_after);
    EXPECT_EQ(fs::exists("DB/FROM"), c.source_after);
  }
  Put("DB/FROM", "new");
  Put("DB/TO", "old");
  // HardLink answers with an outcome instead of a code, so it does not fit the table above.
  EXPECT_EQ(HardLink("DB\\FROM", "DB\\TO"), LinkOutcome::kFailed);
  EXPECT_EQ(Get("DB/TO"), "old");
}

TEST_F(AtomicReplaceTest, RenameAndLinkToAFreeName) {
  Put("DB/A", "a");
  EXPECT_EQ(RenameNoReplace("DB\\A", "DB\\B"), 0);
  EXPECT_FALSE(fs::exists("DB/A"));
  EXPECT_EQ(Get("DB/B"), "a");
  EXPECT_EQ(HardLink("DB\\B", "DB\\C"), LinkOutcome::kLinked);
  EXPECT_EQ(Get("DB/B"), "a");
  EXPECT_EQ(Get("DB/C"), "a");
  struct stat st;
  ASSERT_EQ(stat("DB/C", &st), 0);
  // Two names on one inode: C is a link to B's file, which equal bytes alone would not show.
  EXPECT_EQ(st.st_nlink, 2u);
  EXPECT_EQ(steps, 2);
}

TEST_F(AtomicReplaceTest, CreateAndRemoveReportTheirFailuresAsCodes) {
  EXPECT_EQ(CreateEmptyFile("DB\\NEW"), 0);
  EXPECT_EQ(FileSize("DB\\NEW"), 0);
  EXPECT_EQ(CreateEmptyFile("DB\\NEW"), 58);
  EXPECT_EQ(RemoveFile("DB\\NEW"), 0);
  // 53 is for a name missing from a folder that exists, 76 for a folder that is itself missing.
  EXPECT_EQ(RemoveFile("DB\\NEW"), 53);
  EXPECT_EQ(RemoveFile("NODIR\\NEW"), 76);
  EXPECT_EQ(CreateEmptyFile("NODIR\\NEW"), 76);
  EXPECT_EQ(RenameNoReplace("DB\\NONE", "DB\\OTHER"), 53);
  EXPECT_EQ(HardLink("DB\\NONE", "DB\\OTHER"), LinkOutcome::kFailed);
}

TEST_F(AtomicReplaceTest, SyncsAFileAndItsDirectory) {
  Put("DB/INDEX.NEW", "records");
  EXPECT_EQ(SyncFile("DB\\INDEX.NEW"), 0);
  EXPECT_EQ(SyncDirectoryOf("DB\\INDEX.NEW"), 0);
  EXPECT_EQ(SyncDirectoryOf("INDEX.NEW"), 0) << "the current directory";
  EXPECT_EQ(SyncFile("DB\\NONE"), 53);
  // A missing folder gives 53 here, not the 76 that RemoveFile and CreateEmptyFile return for it.
  EXPECT_EQ(SyncDirectoryOf("NODIR\\INDEX.NEW"), 53);
  EXPECT_EQ(steps, 5);
}

// LookUpFile keeps two answers apart: a failed look returns a code (57 for EIO), while a missing
// file returns 0 with a size of -1. A caller that mixed them up could take an unreadable backup
// for an absent one.
TEST_F(AtomicReplaceTest, ALookThatFailsIsNoMissingFile) {
  Put("DB/SLOT", "backup");
  SetFileStepHook([](FileStep step, const std::string&) {
    return step == FileStep::kStat ? EIO : 0;
  });
  int64_t size = 0;
  EXPECT_EQ(LookUpFile("DB\\SLOT", &size), 57);
  SetFileStepHook(nullptr);
  EXPECT_EQ(LookUpFile("DB\\SLOT", &size), 0);
  EXPECT_EQ(size, 6);
  EXPECT_EQ(LookUpFile("DB\\NONE", &size), 0);
  EXPECT_EQ(size, -1);
}

TEST_F(AtomicReplaceTest, SameFileTellsALinkFromACopy) {
  Put("DB/A", "a");
  // The same byte as in A, so comparing contents could not tell the two apart.
  Put("DB/COPY", "a");
  ASSERT_EQ(HardLink("DB\\A", "DB\\LINK"), LinkOutcome::kLinked);
  struct Case {
    const char* other;
    bool same;
  } cases[] = {{"DB\\LINK", true}, {"DB\\COPY", false}, {"DB\\NONE", false}};
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so a call that leaves it unset is caught.
    bool same = !c.same;
    EXPECT_EQ(SameFile("DB\\A", c.other, &same), 0) << c.other;
    EXPECT_EQ(same, c.same) << c.other;
  }
  SetFileStepHook([](FileStep step, const std::string&) {
    return step == FileStep::kStat ? EIO : 0;
  });
  // Starts true, so the failing call itself has to set it to false.
  bool same = true;
  EXPECT_EQ(SameFile("DB\\A", "DB\\LINK", &same), 57);
  EXPECT_FALSE(same);
}

TEST_F(AtomicReplaceTest, ACopyKeepsTheModeAndAHalfMadeOneGoes) {
  // Large enough that the copy takes more than one write, which the failure of the second write
  // below depends on.
  Put("DB/FROM", std::string(200000, 'x'));
  ASSERT_EQ(chmod("DB/FROM", 0640), 0);
  EXPECT_EQ(CopyFileSynced("DB\\FROM", "DB\\TO"), 0);
  EXPECT_EQ(Get("DB/TO"), Get("DB/FROM"));
  struct stat st;
  ASSERT_EQ(stat("DB/TO", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(CopyFileSynced("DB\\FROM", "DB\\TO"), 58) << "never replaces";

  // The second write fails: no part of a copy stays.
  static int writes;
  // Static so that the lambda can reach it without a capture; it therefore keeps its value between
  // runs of the test and is reset here.
  writes = 0;
  // The count moves only on kWrite, because && stops before ++writes for other steps. Write 1 goes
  // through, write 2 gets ENOSPC, and the copy returns 61.
  SetFileStepHook([](FileStep step, const std::string&) {
    return step == FileStep::kWrite && ++writes == 2 ? ENOSPC : 0;
  });
  EXPECT_EQ(CopyFileSynced("DB\\FROM", "DB\\HALF"), 61);
  EXPECT_FALSE(fs::exists("DB/HALF"));
}

TEST_F(AtomicReplaceTest, TheFolderOfALinkedFileIsThatOfItsTarget) {
  fs::create_directory("REAL");
  Put("REAL/INDEX.MME", "index");
  fs::create_symlink("../REAL/INDEX.MME", "DB/INDEX.MME");
  std::string folder;
  EXPECT_EQ(FolderOfFile("DB\\", "INDEX.MME", &folder), 0);
  // For a link the folder comes back absolute, with links resolved and a slash at its end, so a
  // file name can be appended directly. For the plain file below, the folder comes back just as it
  // was passed in.
  EXPECT_EQ(folder, (fs::canonical("REAL").string() + "/"));
  EXPECT_EQ(FileSize(folder + "INDEX.MME"), 5);
  Put("DB/PLAIN", "p");
  EXPECT_EQ(FolderOfFile("DB\\", "PLAIN", &folder), 0);
  EXPECT_EQ(folder, "DB\\");
  // A link to a file of another name has no place to swap in.
  fs::create_symlink("PLAIN", "DB/OTHER");
  EXPECT_EQ(FolderOfFile("DB\\", "OTHER", &folder), 75);
}

}  // namespace
}  // namespace platform
