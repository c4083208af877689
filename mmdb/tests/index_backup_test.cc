// The backup steps of a run: the rotation of each program's series, what
// they tell the screen, the new index and the commit. How the screen shows
// it is the shell's (tests/programs/backup_screen_test.cc).
#include "mmdb/index_backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mmdb/index_file_steps.h"
#include "mmdb/recipe_index.h"
#include "mmdb/tests/backup_notice_log.h"
#include "mmdb/tests/failure_trap.h"
#include "mmdb/tests/mmdb_test_support.h"
#include "tests/support/scratch_directory.h"

namespace mmdb {
namespace {

using mmdb_testing::FailureOf;
using mmdb_testing::IndexBytes;
using mmdb_testing::ReportedFailure;

// Here `code` only labels the trace of a failing case; `backup` is the part that reaches the file
// names, as in INDEXOLD.RX0.
struct Program {
  std::string code;    // the program code
  std::string backup;  // its backup code
};
const Program kRbrx = {"RBRX", "RX"};
const Program kOrdl = {"ORDL", "DL"};

// `n` is one digit, 0 to 9, which keeps the extension at three characters.
std::string Slot(const Program& p, int n) {
  return "INDEXOLD." + p.backup + std::to_string(n);
}

// What the test's run makes of a record: category slot 1 rewritten, every
// other byte kept.
std::string Changed(const std::string& index) {
  std::string result = index.substr(0, kRecordSize);
  // Only whole records are taken over: of 638 bytes the first 634 remain and the last 4 are
  // dropped. Record 1 was copied above as it stands, being the header and no recipe.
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

  // Gives the next case of a loop an empty folder and an empty log; both are compared whole, so
  // anything left over would fail it.
  void ClearDatabase() {
    std::filesystem::remove_all(scratch_.path() + "/DB");
    scratch_.MakeDirectory("DB");
    log_.Clear();
  }
  void Put(const std::string& name, const std::string& bytes) {
    scratch_.Write("DB/" + name, bytes);
  }
  std::string Get(const std::string& name) {
    return scratch_.Read("DB/" + name);
  }
  bool Has(const std::string& name) { return scratch_.Exists("DB/" + name); }
  // Name to contents for the whole folder, so a comparison also catches a file that should not be
  // there.
  std::map<std::string, std::string> Files() { return scratch_.Contents("DB"); }
  // Slots holding backups numbered by their own contents.
  void TakeSlots(const Program& p, std::initializer_list<int> slots) {
    // Slot 3 gets IndexBytes(2, 53), and after a rotation that number still tells which slot the
    // contents came from.
    for (int n : slots) Put(Slot(p, n), IndexBytes(2, 50 + n));
  }

  // The first step alone: makes room in the series and reserves slot 0 with an empty file, while
  // INDEX.MME stays as it is. Gives the reserved name, or an empty one when all ten slots are
  // taken.
  std::string Prepare(const Program& p, const std::string& directory = "DB\\") {
    return PrepareIndexBackup(directory, p.backup, 0, log_.Notices(),
                              RealIndexSteps());
  }
  // The second step, which starts INDEX.NEW with record 1. `chosen` is the name Prepare gave, and
  // both files belong to the caller.
  void Begin(const std::string& chosen, platform::DosFile& old_index,
             platform::DosFile& new_index) {
    BeginNewIndex("DB\\", chosen, old_index, new_index, log_.Notices(),
                  RealIndexSteps());
  }
  // One whole replacement as the programs make it, the old index kept in
  // the first slot.
  void Replace(const Program& p) {
    // Slot 1 and the text "Changed" are the same as in Changed() above, so that function gives the
    // index to expect afterwards.
    EXPECT_EQ(mmdb_testing::ReplaceIndex("DB\\", p.backup, 1, "Changed",
                                         log_.Notices()),
              Slot(p, 0));
  }

  mmdb_testing::FailureTrap trap_;
  mmdb_testing::BackupNoticeLog log_;
  testing_support::ScratchDirectory scratch_;
};

TEST_F(IndexBackupTest, FirstBackupGoesToSlotZeroAndTheNewIndexIsLive) {
  for (const Program& p : {kRbrx, kOrdl}) {
    SCOPED_TRACE(p.code);
    const std::string old_index = IndexBytes(4, 1);
    Put("INDEX.MME", old_index);
    Replace(p);
    // The whole folder: besides the two indexes neither INDEX.NEW nor a placeholder may remain.
    std::map<std::string, std::string> expected = {
        {"INDEX.MME", Changed(old_index)}, {Slot(p, 0), old_index}};
    EXPECT_EQ(Files(), expected);
    EXPECT_EQ(log_.lines(),
              (std::vector<std::string>{"chosen " + Slot(p, 0) + ", oldest 0",
                                        "begun " + Slot(p, 0)}));
    ClearDatabase();
  }
}

// Each rename is told as it is made, the oldest slot once the series has
// made room, and the new index once it holds record 1.
TEST_F(IndexBackupTest, RotationMovesTheTakenSlotsUpToTheFirstFreeOne) {
  // The rotation ends at the first slot that is free or holds an empty file, and `oldest` is that
  // slot. With 0, 1 and 3 taken it is 2: slot 1 moves to 2, then 0 to 1, and 3 stays where it is.
  // The moves run from the top down, since going up from 0 would put a backup on top of one not
  // yet moved.
  struct Case {
    std::string name;
    std::initializer_list<int> taken;
    std::initializer_list<int> empty;  // zero-length files left behind
    int oldest;                        // 0: no backup left before this one
    std::map<int, int> moved;          // slot after -> slot before
    std::vector<int> renamed_into;     // in the order told
  } cases[] = {
      {"three taken", {0, 1, 2}, {}, 3, {{1, 0}, {2, 1}, {3, 2}}, {3, 2, 1}},
      {"a gap at 2", {0, 1, 3}, {}, 2, {{1, 0}, {2, 1}, {3, 3}}, {2, 1}},
      {"empty slot 0", {}, {0}, 0, {}, {}},
      {"empty slot 1", {0}, {1}, 1, {{1, 0}}, {1}},
      {"empty slot 0 before taken ones", {1, 2}, {0}, 0, {{1, 1}, {2, 2}}, {}},
      {"nine taken",
       {0, 1, 2, 3, 4, 5, 6, 7, 8},
       {},
       9,
       {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 7}, {9, 8}},
       {9, 8, 7, 6, 5, 4, 3, 2, 1}},
  };
  for (const Program& p : {kRbrx, kOrdl}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(p.code + ": " + c.name);
      ClearDatabase();
      const std::string old_index = IndexBytes(3);
      Put("INDEX.MME", old_index);
      TakeSlots(p, c.taken);
      for (int n : c.empty) Put(Slot(p, n), "");

      EXPECT_EQ(Prepare(p), Slot(p, 0));
      // Slot 0 is already there as an empty file: the name is reserved, but the old index moves
      // into it only at the commit.
      std::map<std::string, std::string> expected = {{"INDEX.MME", old_index},
                                                     {Slot(p, 0), ""}};
      // For {3, 2} slot 3 must hold IndexBytes(2, 52), the contents slot 2 had. A taken slot that
      // stays is listed as moved to itself.
      for (auto [after, before] : c.moved) {
        expected[Slot(p, after)] = IndexBytes(2, 50 + before);
      }
      EXPECT_EQ(Files(), expected);
      std::vector<std::string> told;
      for (int slot : c.renamed_into) {
        told.push_back("renamed into " + std::to_string(slot));
      }
      told.push_back("chosen " + Slot(p, 0) + ", oldest " +
                     std::to_string(c.oldest));
      EXPECT_EQ(log_.lines(), told);
    }
  }
}

TEST_F(IndexBackupTest, TenTakenSlotsReachTheLimitWithNoFileChanged) {
  for (const Program& p : {kRbrx, kOrdl}) {
    SCOPED_TRACE(p.code);
    ClearDatabase();
    Put("INDEX.MME", IndexBytes(3));
    TakeSlots(p, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    const auto before = Files();
    // The limit notice of the log only writes its line and returns, so the call comes back, here
    // with an empty name and no placeholder made.
    EXPECT_EQ(Prepare(p), "") << "no name when the caller goes on";
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(log_.lines(), std::vector<std::string>{"limit reached"});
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
    const std::string old_index = IndexBytes(3, 9);
    Put("INDEX.MME", old_index);
    TakeSlots(c.full, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Taken before the replacement and then changed in two entries only, so the ten backups of the
    // full series must keep their names and bytes.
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
    const std::string old_index = IndexBytes(3, 2);
    Put("INDEX.MME", old_index);
    // Longer than the index this run writes: written over without being cut, it would leave its
    // later records at the end.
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
      const std::string old_index = IndexBytes(3, 2);
      Put("INDEX.MME", old_index);
      scratch_.Write("OTHER.DAT", other);
      const fs::path link = scratch_.path() + "/DB/INDEX.NEW";
      // Writing through either kind of link would change OTHER.DAT, which is why its bytes are
      // compared after the run.
      if (symbolic) {
        fs::create_symlink(scratch_.path() + "/OTHER.DAT", link);
      } else {
        fs::create_hard_link(scratch_.path() + "/OTHER.DAT", link);
      }
      Replace(p);
      EXPECT_EQ(Get("INDEX.MME"), Changed(old_index));
      EXPECT_EQ(scratch_.Read("OTHER.DAT"), other);
      // Reading INDEX.MME follows a link and would not tell one from a file, so the name itself is
      // looked at.
      EXPECT_FALSE(fs::is_symlink(scratch_.path() + "/DB/INDEX.MME"));
      ClearDatabase();
    }
  }
}

TEST_F(IndexBackupTest, AnIndexOfOnlyRecordOneIsStillReplacedBehindABackup) {
  // 634 bytes and 4 more: one whole record and a tail. The new index loses the tail, while the
  // backup keeps it, being the old file byte for byte.
  const std::string old_index = IndexBytes(1, 4) + "tail";
  Put("INDEX.MME", old_index);
  Replace(kRbrx);
  EXPECT_EQ(Get("INDEX.MME"), old_index.substr(0, kRecordSize));
  EXPECT_EQ(Get("INDEXOLD.RX0"), old_index);
}

TEST_F(IndexBackupTest, ABackupThatCannotBeMadeLeavesTheOldIndexLive) {
  const std::string old_index = IndexBytes(3, 5);
  Put("INDEX.MME", old_index);
  std::string chosen = Prepare(kOrdl);
  {
    // The block ends the life of both files before the commit renames anything.
    platform::DosFile old_file, new_file;
    Begin(chosen, old_file, new_file);
  }
  // Something took the reserved name meanwhile; it is no placeholder.
  Put(chosen, "not a placeholder");
  // The commit accepts the backup name only when it is free or an empty placeholder; with contents
  // there it must stop before INDEX.MME is touched.
  std::optional<ReportedFailure> failure = FailureOf(
      [&] { CommitIndexReplacement("DB\\", chosen, RealIndexSteps()); });
  ASSERT_TRUE(failure) << "the commit went on";
  EXPECT_EQ(failure->code, platform::kErrFileExists);
  // INDEX.NEW holds record 1 alone because the test copied no recipes after Begin. It stays beside
  // the old index, and the file that took the name is not overwritten.
  std::map<std::string, std::string> expected = {
      {"INDEX.MME", old_index},
      {"INDEX.NEW", old_index.substr(0, kRecordSize)},
      {chosen, "not a placeholder"}};
  EXPECT_EQ(Files(), expected);
}

TEST_F(IndexBackupTest, WithoutAnOldIndexTheNewOneBecomesLive) {
  // Set up by hand as a run would leave it before the commit, but with no INDEX.MME. There is
  // nothing to back up, so the empty placeholder must go too rather than stay as a false backup.
  Put("INDEX.NEW", IndexBytes(2, 6));
  Put("INDEXOLD.RX0", "");
  CommitIndexReplacement("DB\\", "INDEXOLD.RX0", RealIndexSteps());
  std::map<std::string, std::string> expected = {
      {"INDEX.MME", IndexBytes(2, 6)}};
  EXPECT_EQ(Files(), expected);
}

TEST_F(IndexBackupTest, APlaceholderThatCannotBeMadeEndsTheRunUntouched) {
  Put("INDEX.MME", IndexBytes(2));
  // A directory can be neither taken as an empty placeholder nor replaced by one, so the first
  // step already fails.
  scratch_.MakeDirectory("DB/INDEXOLD.RX0");  // not a file, and not free
  std::optional<ReportedFailure> failure = FailureOf([&] { Prepare(kRbrx); });
  ASSERT_TRUE(failure) << "the backup went on";
  EXPECT_EQ(failure->code, platform::kErrFileExists);
  // The subject is the path on the host, which begins with the scratch directory, so only its end
  // is looked for.
  EXPECT_NE(failure->subject.find("/DB/INDEXOLD.RX0"), std::string::npos)
      << failure->subject;
  EXPECT_EQ(Get("INDEX.MME"), IndexBytes(2));
  EXPECT_FALSE(Has("INDEX.NEW"));
}

}  // namespace
}  // namespace mmdb
