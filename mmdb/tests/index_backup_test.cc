#include "mmdb/index_backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "mmdb/recipe_index.h"
#include "mmdb/tests/mmdb_test_support.h"
#include "platform/failure.h"
#include "platform/screen.h"
#include "shell/furniture.h"
#include "shell/program_end.h"
#include "tests/support/program_run.h"

namespace mmdb {
namespace {

using mmdb_testing::IndexBytes;
using mmdb_testing::kCleaningSection;
using mmdb_testing::kOrdlBackupScreen;
using mmdb_testing::kRbrxBackupScreen;
using mmdb_testing::kResortSection;
using platform::RowText;

struct Program {
  std::string code;    // the program code of the profile
  std::string backup;  // its backup code
  int section;
  int oldest_row;
  shell::BackupScreen screen;
};
const Program kRbrx = {"RBRX", "RX", kCleaningSection, 15, kRbrxBackupScreen};
const Program kOrdl = {"ORDL", "DL", kResortSection, 21, kOrdlBackupScreen};

std::string Slot(const Program& p, int n) {
  return "INDEXOLD." + p.backup + std::to_string(n);
}

// What the test's run makes of a record: category slot 1 rewritten, every
// other byte kept.
std::string Changed(const std::string& index) {
  std::string result = index.substr(0, kRecordSize);
  for (size_t at = kRecordSize; at + kRecordSize <= index.size();
       at += kRecordSize) {
    RecipeIndexRecord record;
    index.copy(record.bytes, kRecordSize, at);
    SetCategoryText(record, 1, "Changed");
    result += mmdb_testing::RecordBytes(record);
  }
  return result;
}

class IndexBackupTest : public ::testing::Test {
 protected:
  void SetUp() override { scratch_.MakeDirectory("DB"); }
  void TearDown() override { platform::SetFailureHandler(nullptr); }

  void ClearDatabase() {
    std::filesystem::remove_all(scratch_.path() + "/DB");
    scratch_.MakeDirectory("DB");
  }
  void Start(const Program& p) {
    mmdb_testing::StartProgram(p.code, p.section);
  }
  void Put(const std::string& name, const std::string& bytes) {
    scratch_.Write("DB/" + name, bytes);
  }
  std::string Get(const std::string& name) {
    return scratch_.Read("DB/" + name);
  }
  bool Has(const std::string& name) { return scratch_.Exists("DB/" + name); }
  std::map<std::string, std::string> Files() { return scratch_.Contents("DB"); }
  // Slots holding backups numbered by their own contents.
  void TakeSlots(const Program& p, std::initializer_list<int> slots) {
    for (int n : slots) Put(Slot(p, n), IndexBytes(2, 50 + n));
  }

  // One whole replacement as the programs make it.
  void Replace(const Program& p, const std::string& directory = "DB\\") {
    std::string chosen = PrepareIndexBackup(directory, p.screen);
    EXPECT_EQ(chosen, Slot(p, 0));
    {
      platform::DosFile old_index, new_index;
      BeginNewIndex(directory, p.screen, chosen, old_index, new_index);
      mmdb_testing::CopyRecordsChanging(old_index, new_index, 1, "Changed");
    }
    CommitIndexReplacement(directory, chosen, RealIndexSteps());
  }

  testing_support::ScratchDirectory scratch_;
};

TEST_F(IndexBackupTest, FirstBackupGoesToSlotZeroAndTheNewIndexIsLive) {
  for (const Program& p : {kRbrx, kOrdl}) {
    SCOPED_TRACE(p.code);
    Start(p);
    const std::string old_index = IndexBytes(4, 1);
    Put("INDEX.MME", old_index);
    shell::PrintAt(p.oldest_row, 1, "left from before",
                   shell::ColorPair::kNormal);
    Replace(p);
    std::map<std::string, std::string> expected = {
        {"INDEX.MME", Changed(old_index)}, {Slot(p, 0), old_index}};
    EXPECT_EQ(Files(), expected);
    EXPECT_EQ(RowText(p.oldest_row), std::string(80, ' '));
    ClearDatabase();
  }
}

TEST_F(IndexBackupTest, TheOldestBackupLineOfALongDirectoryIsShownWhole) {
  Start(kOrdl);
  const std::string folder = "DB/" + std::string(48, 'L');
  scratch_.Write(folder + "/INDEXOLD.DL0", IndexBytes(2));
  const std::string directory = "DB\\" + std::string(48, 'L') + "\\";
  PrepareIndexBackup(directory, kOrdlBackupScreen);
  const std::string line =
      "Your Oldest backup is: " + directory + "INDEXOLD.DL1";
  ASSERT_GT(line.size(), 80u);
  EXPECT_EQ(RowText(21), line.substr(0, 80));
  EXPECT_EQ(RowText(22).substr(0, line.size() - 80), line.substr(80));
}

TEST_F(IndexBackupTest, ShowsEachProgramsBackupLines) {
  Start(kRbrx);
  Put("INDEX.MME", IndexBytes(2));
  TakeSlots(kRbrx, {0, 1});
  PrepareIndexBackup("DB\\", kRbrxBackupScreen);
  EXPECT_EQ(RowText(7), shell::Fit("A current backup will be saved as "
                                   "DB\\INDEXOLD.RX0 ...",
                                   80));
  EXPECT_EQ(RowText(15),
            shell::Fit("Your Oldest backup is: DB\\INDEXOLD.RX2", 80));
  EXPECT_EQ(RowText(21), std::string(80, ' '));

  Start(kOrdl);
  TakeSlots(kOrdl, {0});
  shell::PrintAt(7, 1, "Building work file ...", shell::ColorPair::kNormal);
  std::string chosen = PrepareIndexBackup("DB\\", kOrdlBackupScreen);
  EXPECT_EQ(RowText(7), std::string(80, ' ')) << "blanked after the rename";
  EXPECT_EQ(RowText(21),
            shell::Fit("Your Oldest backup is: DB\\INDEXOLD.DL1", 80));
  EXPECT_EQ(RowText(15), std::string(80, ' '));
  platform::DosFile old_index, new_index;
  BeginNewIndex("DB\\", kOrdlBackupScreen, chosen, old_index, new_index);
  EXPECT_EQ(RowText(5), shell::Fit("         A backup will be saved as "
                                   "DB\\INDEXOLD.DL0 ...",
                                   80));
}

TEST_F(IndexBackupTest, OrdlLeavesRowSevenAloneWhenNothingRotates) {
  Start(kOrdl);
  Put("INDEX.MME", IndexBytes(2));
  shell::PrintAt(7, 1, "Building work file ...", shell::ColorPair::kNormal);
  PrepareIndexBackup("DB\\", kOrdlBackupScreen);
  EXPECT_EQ(RowText(7), shell::Fit("Building work file ...", 80));
}

TEST_F(IndexBackupTest, RotationMovesTheTakenSlotsUpToTheFirstFreeOne) {
  struct Case {
    std::string name;
    std::initializer_list<int> taken;
    std::initializer_list<int> empty;  // zero-length files left behind
    int oldest;                        // 0: no oldest-backup line
    std::map<int, int> moved;          // slot after -> slot before
  } cases[] = {
      {"three taken", {0, 1, 2}, {}, 3, {{1, 0}, {2, 1}, {3, 2}}},
      {"a gap at 2", {0, 1, 3}, {}, 2, {{1, 0}, {2, 1}, {3, 3}}},
      {"empty slot 0", {}, {0}, 0, {}},
      {"empty slot 1", {0}, {1}, 1, {{1, 0}}},
      {"empty slot 0 before taken ones", {1, 2}, {0}, 0, {{1, 1}, {2, 2}}},
      {"nine taken",
       {0, 1, 2, 3, 4, 5, 6, 7, 8},
       {},
       9,
       {{1, 0},
        {2, 1},
        {3, 2},
        {4, 3},
        {5, 4},
        {6, 5},
        {7, 6},
        {8, 7},
        {9, 8}}},
  };
  for (const Program& p : {kRbrx, kOrdl}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(p.code + ": " + c.name);
      ClearDatabase();
      Start(p);
      const std::string old_index = IndexBytes(3);
      Put("INDEX.MME", old_index);
      TakeSlots(p, c.taken);
      for (int n : c.empty) Put(Slot(p, n), "");

      EXPECT_EQ(PrepareIndexBackup("DB\\", p.screen), Slot(p, 0));
      std::map<std::string, std::string> expected = {{"INDEX.MME", old_index},
                                                     {Slot(p, 0), ""}};
      for (auto [after, before] : c.moved) {
        expected[Slot(p, after)] = IndexBytes(2, 50 + before);
      }
      EXPECT_EQ(Files(), expected);
      EXPECT_EQ(RowText(p.oldest_row),
                shell::Fit(c.oldest == 0 ? ""
                                         : "Your Oldest backup is: DB\\" +
                                               Slot(p, c.oldest),
                           80));
    }
  }
}

TEST_F(IndexBackupTest, TenTakenSlotsEndTheProgramWithNoFileChanged) {
  for (const Program& p : {kRbrx, kOrdl}) {
    SCOPED_TRACE(p.code);
    Start(p);
    Put("INDEX.MME", IndexBytes(3));
    TakeSlots(p, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    const auto before = Files();
    shell::PrintAt(4, 1, "Zapping categories in Database File  1:",
                   shell::ColorPair::kNormal);
    shell::PrintAt(5, 1, "     DB\\INDEX.MME...", shell::ColorPair::kNormal);
    EXPECT_THROW(PrepareIndexBackup("DB\\", p.screen), shell::ProgramEnd);
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(RowText(4), std::string(80, ' '));
    EXPECT_EQ(RowText(5), std::string(80, ' '));
    EXPECT_EQ(RowText(12),
              shell::Fit("Sorry, Unable to continue ... A Maximum of 9 "
                         "backups has been reached!",
                         80));
    EXPECT_EQ(RowText(13), std::string(80, ' '));
    EXPECT_EQ(RowText(14), shell::Fit("Please delete or rename all "
                                      "INDEXOLD.* files at your discretion",
                                      80));
    EXPECT_EQ(platform::TheScreen().row, 20);
    EXPECT_EQ(platform::TheScreen().column, 1);
    for (int row = 15; row <= 22; ++row) {
      EXPECT_EQ(RowText(row), std::string(80, ' ')) << "no elapsed time";
    }
  }
}

TEST_F(IndexBackupTest, EachProgramKeepsItsOwnSeries) {
  struct Case {
    Program full;
    Program other;
  } cases[] = {{kRbrx, kOrdl}, {kOrdl, kRbrx}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other.code + " beside ten of " + c.full.code);
    ClearDatabase();
    Start(c.other);
    const std::string old_index = IndexBytes(3, 9);
    Put("INDEX.MME", old_index);
    TakeSlots(c.full, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    auto expected = Files();
    Replace(c.other);
    expected["INDEX.MME"] = Changed(old_index);
    expected[Slot(c.other, 0)] = old_index;
    EXPECT_EQ(Files(), expected);
  }
}

TEST_F(IndexBackupTest, NewIndexStartsWithRecordOneAndEndsWithThisRun) {
  for (const Program& p : {kRbrx, kOrdl}) {
    SCOPED_TRACE(p.code);
    Start(p);
    const std::string old_index = IndexBytes(3, 2);
    Put("INDEX.MME", old_index);
    Put("INDEX.NEW", IndexBytes(10, 3));  // left by an interrupted run
    Replace(p);
    EXPECT_EQ(Get("INDEX.MME"), Changed(old_index));
    EXPECT_EQ(Get("INDEX.MME").substr(0, kRecordSize),
              old_index.substr(0, kRecordSize));
    EXPECT_FALSE(Has("INDEX.NEW"));
    ClearDatabase();
  }
}

// A leftover INDEX.NEW may be another name of some other file (a hard
// link, a symbolic link): the new index is a file of its own, made afresh,
// and that other file keeps every byte.
TEST_F(IndexBackupTest, ALeftoverNewIndexIsReplacedNeverWrittenThrough) {
  namespace fs = std::filesystem;
  const std::string other = IndexBytes(10, 3);
  for (const Program& p : {kRbrx, kOrdl}) {
    for (bool symbolic : {false, true}) {
      SCOPED_TRACE(p.code + (symbolic ? " symbolic link" : " hard link"));
      Start(p);
      const std::string old_index = IndexBytes(3, 2);
      Put("INDEX.MME", old_index);
      scratch_.Write("OTHER.DAT", other);
      const fs::path link = scratch_.path() + "/DB/INDEX.NEW";
      if (symbolic) {
        fs::create_symlink(scratch_.path() + "/OTHER.DAT", link);
      } else {
        fs::create_hard_link(scratch_.path() + "/OTHER.DAT", link);
      }
      Replace(p);
      EXPECT_EQ(Get("INDEX.MME"), Changed(old_index));
      EXPECT_EQ(scratch_.Read("OTHER.DAT"), other);
      EXPECT_FALSE(fs::is_symlink(scratch_.path() + "/DB/INDEX.MME"));
      ClearDatabase();
    }
  }
}

TEST_F(IndexBackupTest, AnIndexOfOnlyRecordOneIsStillReplacedBehindABackup) {
  Start(kRbrx);
  const std::string old_index = IndexBytes(1, 4) + "tail";
  Put("INDEX.MME", old_index);
  Replace(kRbrx);
  EXPECT_EQ(Get("INDEX.MME"), old_index.substr(0, kRecordSize));
  EXPECT_EQ(Get("INDEXOLD.RX0"), old_index);
}

TEST_F(IndexBackupTest, ABackupThatCannotBeMadeLeavesTheOldIndexLive) {
  Start(kOrdl);
  const std::string old_index = IndexBytes(3, 5);
  Put("INDEX.MME", old_index);
  std::string chosen = PrepareIndexBackup("DB\\", kOrdlBackupScreen);
  {
    platform::DosFile old_file, new_file;
    BeginNewIndex("DB\\", kOrdlBackupScreen, chosen, old_file, new_file);
  }
  // Something took the reserved name meanwhile; it is no placeholder.
  Put(chosen, "not a placeholder");
  EXPECT_THROW(CommitIndexReplacement("DB\\", chosen, RealIndexSteps()),
               shell::ProgramEnd);
  mmdb_testing::ExpectErrorReport(58, kResortSection, "File already exists");
  std::map<std::string, std::string> expected = {
      {"INDEX.MME", old_index},
      {"INDEX.NEW", old_index.substr(0, kRecordSize)},
      {chosen, "not a placeholder"}};
  EXPECT_EQ(Files(), expected);
}

TEST_F(IndexBackupTest, WithoutAnOldIndexTheNewOneBecomesLive) {
  Start(kRbrx);
  Put("INDEX.NEW", IndexBytes(2, 6));
  Put("INDEXOLD.RX0", "");
  CommitIndexReplacement("DB\\", "INDEXOLD.RX0", RealIndexSteps());
  std::map<std::string, std::string> expected = {
      {"INDEX.MME", IndexBytes(2, 6)}};
  EXPECT_EQ(Files(), expected);
}

TEST_F(IndexBackupTest, APlaceholderThatCannotBeMadeEndsTheRunUntouched) {
  Start(kRbrx);
  Put("INDEX.MME", IndexBytes(2));
  scratch_.MakeDirectory("DB/INDEXOLD.RX0");  // not a file, and not free
  EXPECT_THROW(PrepareIndexBackup("DB\\", kRbrxBackupScreen),
               shell::ProgramEnd);
  mmdb_testing::ExpectErrorReport(58, kCleaningSection, "File already exists");
  EXPECT_EQ(Get("INDEX.MME"), IndexBytes(2));
  EXPECT_FALSE(Has("INDEX.NEW"));
}

}  // namespace
}  // namespace mmdb
