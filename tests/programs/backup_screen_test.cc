// The backup steps of a run on RBRX's and ORDL's run screens: each line at
// the rows of the program's own BackupScreen, and the end of the program
// at the backup limit. What the steps do to the folder is mmdb's to test.
#include "shell/backup_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "platform/dos_file.h"
#include "platform/screen.h"
#include "shell/furniture.h"
#include "shell/program_end.h"
#include "tests/programs/database_step_support.h"
#include "tests/support/scratch_directory.h"

namespace shell {
namespace {

using database_step_testing::Index;
using database_step_testing::kOrdl;
using database_step_testing::kRbrx;
using database_step_testing::Program;
using database_step_testing::Slot;
using platform::RowText;

// The tests name the same folder in two ways: "DB/" through the scratch directory, and "DB\\" in
// the DOS form handed to the code under test. SetUp makes it before each test because the steps
// expect an existing folder.
class BackupScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { scratch_.MakeDirectory("DB"); }

  // Tests that run both programs in one scratch directory call this first, so that the index and
  // slots one program leaves behind do not count in the round of the next.
  void ClearDatabase() {
    for (const std::string& name : scratch_.List("DB")) {
      std::remove((scratch_.path() + "/DB/" + name).c_str());
    }
  }
  void Put(const std::string& name, const std::string& bytes) {
    scratch_.Write("DB/" + name, bytes);
  }
  std::map<std::string, std::string> Files() { return scratch_.Contents("DB"); }
  // Slots holding backups told apart by their contents.
  void TakeSlots(const Program& p, std::initializer_list<int> slots) {
    // The slot number goes into the contents as one digit, slot 2 getting '2', so n has to stay
    // within 0 to 9.
    for (int n : slots) Put(Slot(p, n), Index(1, static_cast<char>('0' + n)));
  }
  // One whole replacement as the programs make it.
  void Replace(const Program& p) {
    // The slot name chosen here is handed on to both later steps, so the three calls have to stay
    // in this order.
    const std::string chosen = PrepareIndexBackup("DB\\", p.screen);
    {
      // Both file objects go out of scope before the commit step runs.
      platform::DosFile old_index, new_index;
      BeginNewIndex("DB\\", p.screen, chosen, old_index, new_index);
    }
    CommitIndexReplacement("DB\\", chosen);
  }

  testing_support::ScratchDirectory scratch_;
};

TEST_F(BackupScreenTest, TheFirstBackupBlanksTheOldestBackupRow) {
  for (const Program& p : {kRbrx, kOrdl}) {
    SCOPED_TRACE(p.code);
    ClearDatabase();
    database_step_testing::StartStep(p);
    Put("INDEX.MME", Index(3, 'i'));
    // Stale text is planted first, so that a blank row afterwards proves the step cleared it, not
    // merely that nothing was printed there.
    PrintAt(p.oldest_row, 1, "left from before", ColorPair::kNormal);
    Replace(p);
    EXPECT_EQ(Files().count(Slot(p, 0)), 1u) << "the backup was made";
    EXPECT_EQ(RowText(p.oldest_row), std::string(80, ' '));
  }
}

TEST_F(BackupScreenTest, TheOldestBackupLineOfALongDirectoryIsShownWhole) {
  database_step_testing::StartStep(kOrdl);
  const std::string folder = "DB/" + std::string(48, 'L');
  scratch_.Write(folder + "/INDEXOLD.DL0", Index(1, '0'));
  const std::string directory = "DB\\" + std::string(48, 'L') + "\\";
  PrepareIndexBackup(directory, kOrdl.screen);
  // Slot 0 is taken and moves to slot 1, hence DL1. The line has 23 + 52 + 12 = 87 characters, so
  // the last seven, "OLD.DL1", run over into row 22.
  const std::string line =
      "Your Oldest backup is: " + directory + "INDEXOLD.DL1";
  ASSERT_GT(line.size(), 80u);
  EXPECT_EQ(RowText(21), line.substr(0, 80));
  EXPECT_EQ(RowText(22).substr(0, line.size() - 80), line.substr(80));
}

TEST_F(BackupScreenTest, ShowsEachProgramsBackupLines) {
  database_step_testing::StartStep(kRbrx);
  Put("INDEX.MME", Index(1, 'i'));
  // Slots 0 and 1 move up to 1 and 2, so RX2 is the oldest afterwards.
  TakeSlots(kRbrx, {0, 1});
  PrepareIndexBackup("DB\\", kRbrx.screen);
  EXPECT_EQ(RowText(7), Fit("A current backup will be saved as "
                            "DB\\INDEXOLD.RX0 ...",
                            80));
  EXPECT_EQ(RowText(15), Fit("Your Oldest backup is: DB\\INDEXOLD.RX2", 80));
  EXPECT_EQ(RowText(21), std::string(80, ' '));

  database_step_testing::StartStep(kOrdl);
  // The RX backups from the first half are still in the folder. ORDL counts only its own DL slots,
  // so slot 0 moves to 1 and the line names DL1.
  TakeSlots(kOrdl, {0});
  PrintAt(7, 1, "Building work file ...", ColorPair::kNormal);
  std::string chosen = PrepareIndexBackup("DB\\", kOrdl.screen);
  EXPECT_EQ(RowText(7), std::string(80, ' ')) << "blanked after the rename";
  EXPECT_EQ(RowText(21), Fit("Your Oldest backup is: DB\\INDEXOLD.DL1", 80));
  EXPECT_EQ(RowText(15), std::string(80, ' '));
  // RBRX announces the coming backup while preparing; ORDL does so only in BeginNewIndex, on row
  // 5.
  EXPECT_EQ(RowText(5), std::string(80, ' ')) << "no INDEX.NEW yet";
  platform::DosFile old_index, new_index;
  BeginNewIndex("DB\\", kOrdl.screen, chosen, old_index, new_index);
  EXPECT_EQ(RowText(5), Fit("         A backup will be saved as "
                            "DB\\INDEXOLD.DL0 ...",
                            80));
}

// With no slot taken there is no rename, so the blanking of row 7 seen in the test above must not
// happen.
TEST_F(BackupScreenTest, OrdlLeavesRowSevenAloneWhenNothingRotates) {
  database_step_testing::StartStep(kOrdl);
  Put("INDEX.MME", Index(1, 'i'));
  PrintAt(7, 1, "Building work file ...", ColorPair::kNormal);
  PrepareIndexBackup("DB\\", kOrdl.screen);
  EXPECT_EQ(RowText(7), Fit("Building work file ...", 80));
}

// The rotation reaches up to the first free slot, and a zero-length file counts as free. With 0, 1
// and 3 taken, 1 moves to 2 and 0 to 1, while 3 stays, so the line names 2. With slot 0 free or
// empty nothing moves, and the row is blanked even if higher slots are taken.
TEST_F(BackupScreenTest, TheOldestBackupLineNamesTheSlotTheRotationEndsAt) {
  struct Case {
    std::string name;
    std::initializer_list<int> taken;
    std::initializer_list<int> empty;  // zero-length files left behind
    int oldest;                        // 0: no oldest-backup line
  } cases[] = {
      {"three taken", {0, 1, 2}, {}, 3},
      {"a gap at 2", {0, 1, 3}, {}, 2},
      {"empty slot 0", {}, {0}, 0},
      {"empty slot 1", {0}, {1}, 1},
      {"empty slot 0 before taken ones", {1, 2}, {0}, 0},
      {"nine taken", {0, 1, 2, 3, 4, 5, 6, 7, 8}, {}, 9},
  };
  for (const Program& p : {kRbrx, kOrdl}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(p.code + ": " + c.name);
      ClearDatabase();
      database_step_testing::StartStep(p);
      Put("INDEX.MME", Index(2, 'i'));
      TakeSlots(p, c.taken);
      for (int n : c.empty) Put(Slot(p, n), "");
      PrintAt(p.oldest_row, 1, "left from before", ColorPair::kNormal);
      // Whatever the rotation did, slot 0 is the one chosen for the new backup.
      EXPECT_EQ(PrepareIndexBackup("DB\\", p.screen), Slot(p, 0));
      EXPECT_EQ(
          RowText(p.oldest_row),
          Fit(c.oldest == 0 ? ""
                            : "Your Oldest backup is: DB\\" + Slot(p, c.oldest),
              80));
    }
  }
}

// Nine taken slots still pass, as the table above shows, since slot 9 can take the last one. The
// tenth leaves nowhere to move to.
TEST_F(BackupScreenTest, TenTakenSlotsEndTheProgramWithNoFileChanged) {
  for (const Program& p : {kRbrx, kOrdl}) {
    SCOPED_TRACE(p.code);
    ClearDatabase();
    database_step_testing::StartStep(p);
    Put("INDEX.MME", Index(2, 'i'));
    TakeSlots(p, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The limit has to be found before the first rename; a rotation begun and then given up would
    // show up as a difference from this copy.
    const auto before = Files();
    // Progress lines of a running step are put up so that the end of the program can be seen to
    // clear them.
    PrintAt(4, 1,
            "Zapping categories in Database File  1:", ColorPair::kNormal);
    PrintAt(5, 1, "     DB\\INDEX.MME...", ColorPair::kNormal);
    EXPECT_THROW(PrepareIndexBackup("DB\\", p.screen), ProgramEnd);
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(RowText(4), std::string(80, ' '));
    EXPECT_EQ(RowText(5), std::string(80, ' '));
    EXPECT_EQ(RowText(12), Fit("Sorry, Unable to continue ... A Maximum of 9 "
                               "backups has been reached!",
                               80));
    EXPECT_EQ(RowText(13), std::string(80, ' '));
    EXPECT_EQ(RowText(14), Fit("Please delete or rename all "
                               "INDEXOLD.* files at your discretion",
                               80));
    EXPECT_EQ(platform::TheScreen().row, 20);
    EXPECT_EQ(platform::TheScreen().column, 1);
    for (int row = 15; row <= 22; ++row) {
      EXPECT_EQ(RowText(row), std::string(80, ' ')) << "no elapsed time";
    }
  }
}

}  // namespace
}  // namespace shell
