/*
 * Runs the restore and backups commands on scratch folders and checks exit status, the text on
 * both streams and the files left on disk. A test writes index files, calls a command with a
 * program's profile and the folder's name, then reads the files back. A restore puts the live
 * index into slot 0 and shifts the backups there up by one, so distinct contents show where each
 * file went. Status 0 means done, 1 that the state of the folder ruled it out, and 2 that the name
 * is no backup of that program. Relative folder names need the ScratchDirectory to exist first.
 */
#include "shell/index_command_run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "catclean/rbrx_profile.h"
#include "shell/batch_run.h"
#include "tests/programs/batch_test_support.h"
#include "sorter/ordl_profile.h"
#include "tests/support/lock_holder.h"

namespace shell {
namespace {

using batch_testing::CaughtStream;
using batch_testing::ReadFolder;
using testing_support::ParameterFileText;
using testing_support::ScratchDirectory;

// One program that rewrites an index. `code` is the pair of letters in its backup names, so "RX"
// gives INDEXOLD.RX0 to INDEXOLD.RX9; `options` must match the profile's own number of parameters,
// eight for RBRX and seven for ORDL.
struct Kind {
  const ProgramProfile& (*profile)();
  std::string code;
  std::vector<std::string> options;
};
const Kind kKinds[] = {
    {catclean::RbrxProfile, "RX", {"N", "Y", "Y", "N", "Y", "Y", "Y", "Y"}},
    {sorter::OrdlProfile, "DL", {"N", "Y", "Y", "N", "Y", "Y", "!#"}},
};

class IndexCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { batch_testing::PutProgramsOnPath(); }
  // gtest builds a new fixture for each test, so both streams start empty. Text of several
  // commands in one test adds up, which is why tests that compare per command use local streams.
  CaughtStream out_;
  CaughtStream err_;
};

// A restore can itself be undone. After the run the live file is the result and slot 0 the
// original; the restore makes the original live, puts the result in slot 0 and moves the
// original's backup to slot 1.
TEST_F(IndexCommandTest, RestoringTheNewestBackupUndoesARun) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.code);
    ScratchDirectory dir;
    batch_testing::WriteDatabases(dir);
    dir.Write(std::string(kind.profile().parameter_file),
              ParameterFileText(kind.options, ".\\", {"RECIPES\\"}));
    const std::string original = dir.Read("RECIPES/INDEX.MME");
    CaughtStream run_out, run_err;
    ASSERT_EQ(RunBatch(kind.profile(), run_out.file(), run_err.file()), 0);
    const std::string result = dir.Read("RECIPES/INDEX.MME");
    // If the run changed nothing, a restore that did nothing would pass the checks below.
    ASSERT_NE(result, original);

    CaughtStream out, err;
    // The name is given partly in lower case, "indexold.RX0", and must still match the file
    // INDEXOLD.RX0.
    ASSERT_EQ(RunRestoreCommand(kind.profile(), "RECIPES",
                                "indexold." + kind.code + "0", out.file(),
                                err.file()),
              0)
        << err.Text();
    EXPECT_EQ(dir.Read("RECIPES/INDEX.MME"), original);
    EXPECT_EQ(dir.Read("RECIPES/INDEXOLD." + kind.code + "0"), result);
    EXPECT_EQ(dir.Read("RECIPES/INDEXOLD." + kind.code + "1"), original);
    EXPECT_FALSE(dir.Exists("RECIPES/INDEX.NEW"));
    EXPECT_EQ(err.Text(), "");
    EXPECT_NE(
        out.Text().find("the backup itself is now INDEXOLD." + kind.code + "1"),
        std::string::npos)
        << out.Text();
  }
}

// The shift stops at the first free slot. With 0, 1 and 3 taken, live goes to 0, "zero" to 1 and
// "one" to 2, which fills the gap, so slot 3 keeps its name and contents.
TEST_F(IndexCommandTest, ABackupAboveAGapStaysInItsSlot) {
  ScratchDirectory dir;
  dir.Write("DB/INDEX.MME", "live");
  dir.Write("DB/INDEXOLD.RX0", "zero");
  dir.Write("DB/INDEXOLD.RX1", "one");
  dir.Write("DB/INDEXOLD.RX3", "three");
  ASSERT_EQ(RunRestoreCommand(catclean::RbrxProfile(), dir.path() + "/DB",
                              "INDEXOLD.RX3", out_.file(), err_.file()),
            0)
      << err_.Text();
  EXPECT_EQ(dir.Read("DB/INDEX.MME"), "three");
  EXPECT_EQ(dir.Read("DB/INDEXOLD.RX0"), "live");
  EXPECT_EQ(dir.Read("DB/INDEXOLD.RX1"), "zero");
  EXPECT_EQ(dir.Read("DB/INDEXOLD.RX2"), "one");
  EXPECT_EQ(dir.Read("DB/INDEXOLD.RX3"), "three");
}

TEST_F(IndexCommandTest, RestoreRefusals) {
  ScratchDirectory dir;
  dir.Write("DB/INDEX.MME", "live");
  // An empty backup file is refused just like one that does not exist, or a restore would replace
  // the live index with nothing.
  dir.Write("DB/INDEXOLD.RX1", "");
  struct Case {
    std::string name;
    int status;
    std::string err;
  } cases[] = {
      {"INDEXOLD.RX0", 1, "RBRX: DB\\: no backup INDEXOLD.RX0 in this path\n"},
      {"INDEXOLD.RX1", 1, "RBRX: DB\\: no backup INDEXOLD.RX1 in this path\n"},
      {"INDEXOLD.DL0", 2,
       "RBRX: INDEXOLD.DL0 is not a backup RBRX makes (INDEXOLD.RX0 to "
       "INDEXOLD.RX9)\n"},
      {"INDEX.MME", 2,
       "RBRX: INDEX.MME is not a backup RBRX makes (INDEXOLD.RX0 to "
       "INDEXOLD.RX9)\n"},
  };
  const auto before = ReadFolder();
  for (const Case& c : cases) {
    CaughtStream out, err;
    EXPECT_EQ(RunRestoreCommand(catclean::RbrxProfile(), "DB\\", c.name,
                                out.file(), err.file()),
              c.status);
    EXPECT_EQ(err.Text(), c.err);
    EXPECT_EQ(out.Text(), "");
  }
  // One comparison after the loop covers all four refusals, since a change made by any of them
  // would still show.
  EXPECT_TRUE(ReadFolder() == before);
}

TEST_F(IndexCommandTest, RestoreWaitsForNoOneAndChangesNothingInUse) {
  ScratchDirectory dir;
  dir.Write("DB/INDEX.MME", "live");
  dir.Write("DB/INDEXOLD.RX0", "zero");
  const auto before = ReadFolder();
  {
    // The lock lasts to the end of this block; the second restore below depends on it being
    // released there.
    testing_support::LockHolder other(dir.path() + "/DB");
    ASSERT_TRUE(other.held());
    EXPECT_EQ(RunRestoreCommand(catclean::RbrxProfile(), "DB", "INDEXOLD.RX0",
                                out_.file(), err_.file()),
              1);
    EXPECT_EQ(err_.Text(), "RBRX: DB: In use by another program\n");
    EXPECT_TRUE(ReadFolder() == before);
  }
  // Once the other program is gone the restore goes ahead.
  EXPECT_EQ(RunRestoreCommand(catclean::RbrxProfile(), "DB", "INDEXOLD.RX0",
                              out_.file(), err_.file()),
            0);
  EXPECT_EQ(dir.Read("DB/INDEX.MME"), "zero");
}

TEST_F(IndexCommandTest, RestoreHonoursTheBackupLimit) {
  ScratchDirectory dir;
  dir.Write("DB/INDEX.MME", "live");
  for (char slot = '0'; slot <= '9'; ++slot) {
    // Each backup holds its own digit, so a shift of even one slot would show when the folder is
    // compared. With all ten slots taken there is no gap to take up the shift, and the restore is
    // refused before anything moves.
    dir.Write(std::string("DB/INDEXOLD.DL") + slot, std::string(1, slot));
  }
  const auto before = ReadFolder();
  EXPECT_EQ(RunRestoreCommand(sorter::OrdlProfile(), "DB", "INDEXOLD.DL4",
                              out_.file(), err_.file()),
            1);
  EXPECT_NE(err_.Text().find("A Maximum of 9 backups has been reached!"),
            std::string::npos)
      << err_.Text();
  EXPECT_NE(err_.Text().find("ORDL: INDEXOLD.DL4 was not restored\n"),
            std::string::npos);
  EXPECT_TRUE(ReadFolder() == before);
}

TEST_F(IndexCommandTest, BackupsListsEveryIndexFileWithWhatItIs) {
  ScratchDirectory dir;
  // The recipe count is the number of 634-byte blocks less one: 1,902 bytes are three blocks and
  // list as 2 recipes. A file of one block and an empty file both list as 0.
  dir.Write("DB/INDEX.MME", std::string(634 * 3, 'x'));
  dir.Write("DB/INDEXOLD.RX0", std::string(634 * 2, 'x'));
  dir.Write("DB/INDEXOLD.RX1", std::string(634 * 1, 'x'));
  dir.Write("DB/INDEXOLD.DL0", "");
  dir.Write("DB/INDEX.NEW", std::string(634, 'x'));
  ASSERT_EQ(RunBackupsCommand(catclean::RbrxProfile(), "DB\\", out_.file(),
                              err_.file()),
            0);
  std::vector<std::string> lines;
  std::istringstream text(out_.Text());
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  // The loop below uses the line number as an index into `expected`, so a wrong count has to stop
  // the test here.
  ASSERT_EQ(lines.size(), 5u) << out_.Text();
  const struct {
    std::string name, size, recipes, what;
  } expected[] = {
      {"INDEX.MME", "1,902", "2", "live index"},
      {"INDEXOLD.RX0", "1,268", "1", "RBRX backup, the newest"},
      {"INDEXOLD.RX1", "634", "0", "RBRX backup"},
      {"INDEXOLD.DL0", "0", "0",
       "empty placeholder of an interrupted run (free slot)"},
      {"INDEX.NEW", "634", "0", "left by an interrupted run (not in use)"},
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    EXPECT_EQ(
        line.substr(0, 14),
        expected[i].name + std::string(14 - expected[i].name.size(), ' '));
    // The blank before the number makes the match start at its first digit; without it "634" would
    // also be found inside a longer number.
    EXPECT_NE(line.find(" " + expected[i].size + " bytes "), std::string::npos)
        << line;
    EXPECT_NE(line.find(" " + expected[i].recipes + " recipes  "),
              std::string::npos)
        << line;
    EXPECT_TRUE(line.ends_with("  " + expected[i].what)) << line;
  }
}

TEST_F(IndexCommandTest, BackupsOfAFolderThatIsNoDatabase) {
  ScratchDirectory dir;
  dir.MakeDirectory("EMPTY");
  EXPECT_EQ(RunBackupsCommand(catclean::RbrxProfile(), "NOWHERE", out_.file(),
                              err_.file()),
            1);
  EXPECT_EQ(RunBackupsCommand(catclean::RbrxProfile(), "EMPTY", out_.file(),
                              err_.file()),
            1);
  // Both commands write to the same stream, so the messages are expected together in call order: a
  // missing folder and a folder without an index are told apart.
  EXPECT_EQ(err_.Text(),
            "RBRX: NOWHERE: Path not found\n"
            "RBRX: EMPTY: INDEX.MME not found in this path\n");
  EXPECT_EQ(out_.Text(), "");
}

}  // namespace
}  // namespace shell
