/*
 * Drives the restore and backup-listing commands in-process on real files and checks exit status,
 * both output streams and the bytes left on disk. A test builds a database folder in a scratch
 * directory, calls the command with a program's profile, then compares files and messages. The
 * scratch directory serves as the working directory, so relative names such as "DB" reach the
 * files just written. Files are filled with one repeated byte, which makes a moved backup
 * recognisable by content. The slots follow one scheme throughout: the replaced index enters slot
 * 0, and older backups move up as far as the first free slot.
 */
#include "shell/index_command_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "catclean/rbrx_profile.h"
#include "shell/batch_run.h"
#include "sorter/ordl_profile.h"
#include "tests/programs/batch_test_support.h"
#include "tests/support/lock_holder.h"

namespace shell {
namespace {

using batch_testing::CaughtStream;
using batch_testing::ReadFolder;
using testing_support::ParameterFileText;
using testing_support::ScratchDirectory;

// One program under test. The loop over kKinds repeats the whole run-and-restore sequence for each
// entry, so the backup names must be built from `code`, not written out.
struct Kind {
  // A pointer to the profile accessor, so the static table holds no profile and calls nothing
  // while it is being initialised.
  const ProgramProfile& (*profile)();
  // The two letters between "INDEXOLD." and the slot digit: "RX" with slot 0 gives INDEXOLD.RX0.
  std::string code;
  // Answers in the order the parameter file takes them. The two programs take different numbers of
  // them, so a list cannot be shared.
  std::vector<std::string> options;
};
const Kind kKinds[] = {
    {catclean::RbrxProfile, "RX", {"N", "Y", "Y", "N", "Y", "Y", "Y", "Y"}},
    {sorter::OrdlProfile, "DL", {"N", "Y", "Y", "N", "Y", "Y", "!#"}},
};

// An index of `recipes` recipes (a header and that many records), each
// byte `fill`, so that each file of a test is told apart.
std::string Index(int recipes, char fill) {
  // One record of 634 bytes goes to the header, hence the + 1: Index(5, 'L') is 6 * 634 = 3,804
  // bytes, and Index(0, 'L') would be a header alone.
  return std::string(634 * static_cast<size_t>(recipes + 1), fill);
}

// The streams last for one test and gather the text of each command written to them. A test that
// runs several commands and wants the text of one alone declares its own local pair.
class IndexCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { batch_testing::PutProgramsOnPath(); }
  CaughtStream out_;
  CaughtStream err_;
};

// After the run the live index is `result` and slot 0 holds `original`. Restoring slot 0 puts
// `result` into slot 0 and pushes `original` up to slot 1, so nothing is lost and the restore can
// itself be undone from slot 0.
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
    // Guards the test's meaning: had the run left the index as it was, the comparisons below would
    // hold even if the restore did nothing.
    ASSERT_NE(result, original);

    CaughtStream out, err;
    // The name is given partly in lower case on purpose; the file is still found, and the message
    // names it in capitals.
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

// Slots 0, 1 and 3 are taken and 2 is free. The live index needs slot 0, so 0 moves to 1 and 1 to
// 2, where the gap absorbs the shift; slot 3 has no need to move.
TEST_F(IndexCommandTest, ABackupAboveAGapStaysInItsSlot) {
  ScratchDirectory dir;
  dir.Write("DB/INDEX.MME", Index(5, 'L'));
  dir.Write("DB/INDEXOLD.RX0", Index(5, '0'));
  dir.Write("DB/INDEXOLD.RX1", Index(5, '1'));
  dir.Write("DB/INDEXOLD.RX3", Index(5, '3'));
  ASSERT_EQ(RunRestoreCommand(catclean::RbrxProfile(), dir.path() + "/DB",
                              "INDEXOLD.RX3", out_.file(), err_.file()),
            0)
      << err_.Text();
  EXPECT_EQ(dir.Read("DB/INDEX.MME"), Index(5, '3'));
  EXPECT_EQ(dir.Read("DB/INDEXOLD.RX0"), Index(5, 'L'));
  EXPECT_EQ(dir.Read("DB/INDEXOLD.RX1"), Index(5, '0'));
  EXPECT_EQ(dir.Read("DB/INDEXOLD.RX2"), Index(5, '1'));
  EXPECT_EQ(dir.Read("DB/INDEXOLD.RX3"), Index(5, '3'));
  EXPECT_EQ(out_.Text(), "RBRX: INDEXOLD.RX3 is the live index of " +
                             dir.path() +
                             "/DB again (5 recipes); the index it replaced (5 "
                             "recipes) is INDEXOLD.RX0, the backup itself is "
                             "now INDEXOLD.RX3\n");
}

// What is no backup to put back is refused with one line, before anything
// moves: a missing one, the placeholder, a second name of the live index
// (what a run killed between its link and its rename leaves), bytes that
// are no index, and names of no backup.
TEST_F(IndexCommandTest, RestoreRefusals) {
  ScratchDirectory dir;
  dir.Write("DB/INDEX.MME", Index(3, 'L'));
  // An empty file counts as no backup at all, so it draws the same message as the absent
  // INDEXOLD.RX0.
  dir.Write("DB/INDEXOLD.RX1", "");
  dir.Write("DB/INDEXOLD.RX2", std::string(100, '2'));
  // 1,000 bytes is one record of 634 and 366 bytes over: long enough to pass the length check, but
  // not a whole number of records.
  dir.Write("DB/INDEXOLD.RX3", std::string(1000, '3'));
  // No case asks for this sound backup. It is here to be seen in the folder comparison should a
  // refused restore have shifted the slots.
  dir.Write("DB/INDEXOLD.RX4", Index(3, '4'));
  // A hard link shares the live index's bytes and size, so it passes for a valid index by content;
  // only the file's identity shows that it is no separate copy.
  ASSERT_EQ(link((dir.path() + "/DB/INDEX.MME").c_str(),
                 (dir.path() + "/DB/INDEXOLD.RX5").c_str()),
            0);
  // Status 1 is for a name of the right form whose file cannot be restored, 2 for a name outside
  // the program's own series, including the other program's INDEXOLD.DL0.
  struct Case {
    std::string name;
    int status;
    std::string err;
  } cases[] = {
      {"INDEXOLD.RX0", 1, "RBRX: DB\\: no backup INDEXOLD.RX0 in this path\n"},
      {"INDEXOLD.RX1", 1, "RBRX: DB\\: no backup INDEXOLD.RX1 in this path\n"},
      {"INDEXOLD.RX2", 1,
       "RBRX: DB\\: INDEXOLD.RX2 is not an index (100 bytes, shorter than one "
       "record of 634 bytes); nothing was restored (--force restores it all "
       "the same)\n"},
      {"indexold.rx3", 1,
       "RBRX: DB\\: INDEXOLD.RX3 is not an index (1,000 bytes, not a whole "
       "number of 634-byte records); nothing was restored (--force restores "
       "it all the same)\n"},
      {"INDEXOLD.RX5", 1,
       "RBRX: DB\\: INDEXOLD.RX5 is a second name of the live INDEX.MME, left "
       "by an interrupted run, not a backup; nothing was restored\n"},
      {"INDEXOLD.DL0", 2,
       "RBRX: INDEXOLD.DL0 is not a backup RBRX makes (INDEXOLD.RX0 to "
       "INDEXOLD.RX9)\n"},
      {"INDEX.MME", 2,
       "RBRX: INDEX.MME is not a backup RBRX makes (INDEXOLD.RX0 to "
       "INDEXOLD.RX9)\n"},
  };
  // One snapshot serves all cases, because each refusal must leave the folder exactly as it found
  // it.
  const auto before = ReadFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaughtStream out, err;
    EXPECT_EQ(RunRestoreCommand(catclean::RbrxProfile(), "DB\\", c.name,
                                out.file(), err.file()),
              c.status);
    EXPECT_EQ(err.Text(), c.err);
    EXPECT_EQ(out.Text(), "");
    EXPECT_TRUE(ReadFolder() == before);
  }
}

// --force puts back what does not look like an index; a record count far
// from the live one's is worth a note either way.
TEST_F(IndexCommandTest, ForceRestoresWhatIsNoIndexAndCountsAreCompared) {
  // Against a live index of 20 recipes, 19 passes silently while 17 and 40 draw a note. The note
  // does not stop the restore, and `force` does not silence it, as the 40 case shows. The 100
  // bytes are less than one record and count as 0 recipes.
  const struct {
    std::string backup;
    bool force;
    std::string note;  // on standard error
  } cases[] = {
      {std::string(100, 'b'), true,
       "RBRX: note: INDEXOLD.RX0 holds 0 recipes, the index it replaces 20 "
       "recipes\n"},
      {Index(20, 'b'), false, ""},
      {Index(19, 'b'), false, ""},
      {Index(17, 'b'), false,
       "RBRX: note: INDEXOLD.RX0 holds 17 recipes, the index it replaces 20 "
       "recipes\n"},
      {Index(40, 'b'), true,
       "RBRX: note: INDEXOLD.RX0 holds 40 recipes, the index it replaces 20 "
       "recipes\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.backup.size());
    ScratchDirectory dir;
    dir.Write("DB/INDEX.MME", Index(20, 'L'));
    dir.Write("DB/INDEXOLD.RX0", c.backup);
    CaughtStream out, err;
    // A `backups_kept` of 0 sets no limit rather than keeping none: both the replaced index and
    // the restored backup are still in their slots afterwards.
    EXPECT_EQ(RunRestoreCommand(catclean::RbrxProfile(), "DB", "INDEXOLD.RX0",
                                out.file(), err.file(),
                                {.force = c.force, .backups_kept = 0}),
              0);
    EXPECT_EQ(err.Text(), c.note);
    EXPECT_EQ(dir.Read("DB/INDEX.MME"), c.backup);
    EXPECT_EQ(dir.Read("DB/INDEXOLD.RX0"), Index(20, 'L'));
    EXPECT_EQ(dir.Read("DB/INDEXOLD.RX1"), c.backup);
  }
}

// A run killed between its backup link and its rename leaves slot 0 a
// second name of the live index: --backups says so, a restore of it is
// refused (above), and a restore of a real backup reuses that slot.
TEST_F(IndexCommandTest, ASecondNameOfTheLiveIndexIsNoBackup) {
  ScratchDirectory dir;
  dir.Write("DB/INDEX.MME", Index(2, 'L'));
  dir.Write("DB/INDEXOLD.RX1", Index(2, '1'));
  ASSERT_EQ(link((dir.path() + "/DB/INDEX.MME").c_str(),
                 (dir.path() + "/DB/INDEXOLD.RX0").c_str()),
            0);
  ASSERT_EQ(RunBackupsCommand(catclean::RbrxProfile(), "DB", out_.file(),
                              err_.file()),
            0);
  const std::string listing = out_.Text();
  const size_t line = listing.find("INDEXOLD.RX0");
  ASSERT_NE(line, std::string::npos) << listing;
  // The search starts at the INDEXOLD.RX0 entry, so the same words earlier in the listing would
  // not satisfy it; the closing newline requires them to end a line.
  EXPECT_NE(listing.find("second name of the live index, left by an "
                         "interrupted run (no backup, free slot)\n",
                         line),
            std::string::npos)
      << listing;
  // Searched in the whole listing: neither the linked slot 0 nor INDEXOLD.RX1, the one real
  // backup, carries the "newest" label.
  EXPECT_EQ(listing.find("RBRX backup, the newest"), std::string::npos);

  CaughtStream out, err;
  ASSERT_EQ(RunRestoreCommand(catclean::RbrxProfile(), "DB", "INDEXOLD.RX1",
                              out.file(), err.file()),
            0)
      << err.Text();
  // Slot 0 counts as free although a file of that name exists, so the replaced index goes there
  // and INDEXOLD.RX1 stays put instead of moving to slot 2.
  std::map<std::string, std::string> expected = {
      {"DB/INDEX.MME", Index(2, '1')},
      {"DB/INDEXOLD.RX0", Index(2, 'L')},
      {"DB/INDEXOLD.RX1", Index(2, '1')}};
  EXPECT_EQ(batch_testing::Contents(ReadFolder()), expected);
  struct stat st;
  ASSERT_EQ(stat((dir.path() + "/DB/INDEXOLD.RX0").c_str(), &st), 0);
  // A link count of 1 shows that the old index now has this name only, and no longer shares its
  // file with INDEX.MME.
  EXPECT_EQ(st.st_nlink, 1u);
}

// A database whose INDEX.MME is gone gets the backup back, and the line
// does not claim an index was kept that was not there.
TEST_F(IndexCommandTest, ARestoreWhereTheIndexIsGone) {
  ScratchDirectory dir;
  dir.Write("DB/INDEXOLD.RX0", Index(2, '0'));
  ASSERT_EQ(RunRestoreCommand(catclean::RbrxProfile(), "DB", "INDEXOLD.RX0",
                              out_.file(), err_.file()),
            0)
      << err_.Text();
  // The backup moves up to slot 1 even though no replaced index came to fill slot 0. The exact map
  // also requires slot 0 to be empty and INDEX.NEW to be gone.
  std::map<std::string, std::string> expected = {
      {"DB/INDEX.MME", Index(2, '0')}, {"DB/INDEXOLD.RX1", Index(2, '0')}};
  EXPECT_EQ(batch_testing::Contents(ReadFolder()), expected);
  EXPECT_EQ(out_.Text(),
            "RBRX: INDEXOLD.RX0 is the live index of DB again (2 recipes); "
            "there was no INDEX.MME to replace, the backup itself is now "
            "INDEXOLD.RX1\n");
}

// The copy the restore swaps in is made as a run makes its new index: a
// link planted as INDEX.NEW is removed, never written through.
TEST_F(IndexCommandTest, APlantedLinkNamedIndexNewIsNotWrittenThrough) {
  ScratchDirectory dir;
  dir.Write("DB/INDEX.MME", Index(2, 'L'));
  dir.Write("DB/INDEXOLD.RX0", Index(2, '0'));
  dir.Write("VICTIM", "precious");
  // A mode set by hand, so that a change of permissions through the link would show as well as a
  // change of bytes.
  ASSERT_EQ(chmod((dir.path() + "/VICTIM").c_str(), 0600), 0);
  // A relative link target is resolved from the folder holding the link, here DB, hence the "../".
  std::filesystem::create_symlink("../VICTIM", dir.path() + "/DB/INDEX.NEW");
  ASSERT_EQ(RunRestoreCommand(catclean::RbrxProfile(), "DB", "INDEXOLD.RX0",
                              out_.file(), err_.file()),
            0)
      << err_.Text();
  EXPECT_EQ(dir.Read("VICTIM"), "precious");
  struct stat st;
  ASSERT_EQ(lstat((dir.path() + "/VICTIM").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // lstat does not follow links, so the check for a regular file below would fail if the planted
  // link itself had been renamed to INDEX.MME.
  ASSERT_EQ(lstat((dir.path() + "/DB/INDEX.MME").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(dir.Read("DB/INDEX.MME"), Index(2, '0'));
  EXPECT_FALSE(std::filesystem::is_symlink(dir.path() + "/DB/INDEX.NEW"));
  EXPECT_FALSE(dir.Exists("DB/INDEX.NEW"));
}

// With INDEX.MME a symbolic link, runs keep the backups beside its target;
// --backups lists those and --restore puts one back there, the link still
// leading to the live index.
TEST_F(IndexCommandTest, ALinkedIndexIsListedAndRestoredBesideItsTarget) {
  ScratchDirectory dir;
  dir.Write("REAL/INDEX.MME", Index(2, 'L'));
  dir.Write("REAL/INDEXOLD.DL0", Index(2, '0'));
  dir.MakeDirectory("DB");
  std::filesystem::create_symlink("../REAL/INDEX.MME",
                                  dir.path() + "/DB/INDEX.MME");
  ASSERT_EQ(
      RunBackupsCommand(sorter::OrdlProfile(), "DB", out_.file(), err_.file()),
      0);
  EXPECT_NE(out_.Text().find("INDEXOLD.DL0  "), std::string::npos)
      << out_.Text();
  CaughtStream out, err;
  ASSERT_EQ(RunRestoreCommand(sorter::OrdlProfile(), "DB", "INDEXOLD.DL0",
                              out.file(), err.file()),
            0)
      << err.Text();
  // Renaming a new file over DB/INDEX.MME would replace the link and leave the real index
  // untouched, so the swap has to happen at the target.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "/DB/INDEX.MME"));
  // Neither a backup nor a leftover INDEX.NEW may appear beside the link; the whole series lives
  // in REAL.
  EXPECT_EQ(dir.List("DB"), std::vector<std::string>{"INDEX.MME"});
  std::map<std::string, std::string> expected = {
      {"INDEX.MME", Index(2, '0')},
      {"INDEXOLD.DL0", Index(2, 'L')},
      {"INDEXOLD.DL1", Index(2, '0')}};
  EXPECT_EQ(dir.Contents("REAL"), expected);
}

TEST_F(IndexCommandTest, RestoreWaitsForNoOneAndChangesNothingInUse) {
  ScratchDirectory dir;
  dir.Write("DB/INDEX.MME", Index(1, 'L'));
  dir.Write("DB/INDEXOLD.RX0", Index(1, '0'));
  const auto before = ReadFolder();
  {
    // Holds the database folder's lock until the end of this block; the restore tried meanwhile
    // must return at once with status 1.
    testing_support::LockHolder other(dir.path() + "/DB");
    // Without the lock in hand the restore would rightly succeed, and the checks below would fail
    // for a misleading reason.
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
  EXPECT_EQ(dir.Read("DB/INDEX.MME"), Index(1, '0'));
}

// All ten slots full: without --keep-backups the restore is refused before
// anything moves (the index it replaces would have no slot); with it the
// oldest go first, never the backup put back, and at most N remain.
TEST_F(IndexCommandTest, AFullSeriesNeedsKeepBackupsAndThenAlwaysRestores) {
  {
    ScratchDirectory dir;
    dir.Write("DB/INDEX.MME", Index(1, 'L'));
    // The slot digit serves as the file's fill byte too, so content tells which slot a backup came
    // from after the shift.
    for (char slot = '0'; slot <= '9'; ++slot) {
      dir.Write(std::string("DB/INDEXOLD.DL") + slot, Index(1, slot));
    }
    const auto before = ReadFolder();
    EXPECT_EQ(RunRestoreCommand(sorter::OrdlProfile(), "DB", "INDEXOLD.DL4",
                                out_.file(), err_.file()),
              1);
    EXPECT_EQ(err_.Text(),
              "ORDL: DB: all ten backup slots (INDEXOLD.DL0 to INDEXOLD.DL9) "
              "are taken, so the index it would replace could not be kept; "
              "nothing was restored (--keep-backups 10 lets the oldest go)\n");
    EXPECT_TRUE(ReadFolder() == before);
  }
  // Slots taken before ("0123456789" all ten), the backup put back, the
  // count kept; the slots after (by the fill of their bytes), the line's
  // end. A backup above a gap is put back from where it is.
  const struct {
    // Each character is both a slot number and the fill of the file put there; "01235" leaves slot
    // 4 and those above 5 free.
    std::string taken;
    int slot;
    // The limit counts the replaced index as well. With 1 there is room for that index alone, so
    // the restored backup gives up its slot too.
    int keep;
    std::string after;  // slot 0 up; 'L' is the index replaced, '.' none
    // Files let go are named by their slots before the shift, while "is now" gives the slot after
    // it. Restoring 1 with 3 kept thus names INDEXOLD.DL2 twice: the old file there goes, and the
    // restored one moves in.
    std::string ending;
  } cases[] = {
      {"0123456789", 4, 10, "L012345678",
       "the backup itself is now INDEXOLD.DL5; --keep-backups let "
       "INDEXOLD.DL9 go\n"},
      {"0123456789", 9, 10, "L012345679",
       "the backup itself is now INDEXOLD.DL9; --keep-backups let "
       "INDEXOLD.DL8 go\n"},
      {"0123456789", 1, 3, "L01",
       "the backup itself is now INDEXOLD.DL2; --keep-backups let "
       "INDEXOLD.DL2, INDEXOLD.DL3, INDEXOLD.DL4, INDEXOLD.DL5, "
       "INDEXOLD.DL6, INDEXOLD.DL7, INDEXOLD.DL8, INDEXOLD.DL9 go\n"},
      {"0123456789", 7, 1, "L",
       "the backup itself was let go (--keep-backups); --keep-backups let "
       "INDEXOLD.DL0, INDEXOLD.DL1, INDEXOLD.DL2, INDEXOLD.DL3, "
       "INDEXOLD.DL4, INDEXOLD.DL5, INDEXOLD.DL6, INDEXOLD.DL8, "
       "INDEXOLD.DL9 go\n"},
      {"01235", 5, 2, "L....5",
       "the backup itself is now INDEXOLD.DL5; --keep-backups let "
       "INDEXOLD.DL0, INDEXOLD.DL1, INDEXOLD.DL2, INDEXOLD.DL3 go\n"},
      {"012", 0, 5, "L012", "the backup itself is now INDEXOLD.DL1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.taken + " restore " + std::to_string(c.slot) + " keep " +
                 std::to_string(c.keep));
    ScratchDirectory dir;
    dir.Write("DB/INDEX.MME", Index(1, 'L'));
    for (char slot : c.taken) {
      dir.Write(std::string("DB/INDEXOLD.DL") + slot, Index(1, slot));
    }
    CaughtStream out, err;
    ASSERT_EQ(
        RunRestoreCommand(sorter::OrdlProfile(), "DB",
                          "INDEXOLD.DL" + std::to_string(c.slot), out.file(),
                          err.file(), {.force = false, .backups_kept = c.keep}),
        0)
        << err.Text();
    std::map<std::string, std::string> expected = {
        {"DB/INDEX.MME", Index(1, static_cast<char>('0' + c.slot))}};
    int backups = 0;
    for (size_t i = 0; i < c.after.size(); ++i) {
      // A slot left out of the map must be absent on disk, since the comparison below is exact.
      if (c.after[i] == '.') continue;
      expected["DB/INDEXOLD.DL" + std::to_string(i)] = Index(1, c.after[i]);
      ++backups;
    }
    EXPECT_EQ(batch_testing::Contents(ReadFolder()), expected);
    // Checks the table against itself: `backups` is counted from `after`, which the comparison
    // above has just matched to the disk.
    EXPECT_LE(backups, c.keep);
    EXPECT_TRUE(out.Text().ends_with(c.ending)) << out.Text();
  }
}

// The listing runs from the live index through the program's own backups and the other program's
// files to INDEX.NEW. Recipes are whole records less the header, so 1,902 bytes give 3 - 1 = 2,
// and an empty file gives 0 rather than -1.
TEST_F(IndexCommandTest, BackupsListsEveryIndexFileWithWhatItIs) {
  ScratchDirectory dir;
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
  // Must stop the test on failure, because the loop below uses the line number to index the five
  // expected rows.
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
    // Names are padded with blanks to a column of 14; the longest, such as INDEXOLD.RX0, has 12
    // characters.
    EXPECT_EQ(
        line.substr(0, 14),
        expected[i].name + std::string(14 - expected[i].name.size(), ' '));
    // The leading blank keeps a size from matching the tail of a longer number, as "634" would in
    // "1,634".
    EXPECT_NE(line.find(" " + expected[i].size + " bytes "), std::string::npos)
        << line;
    EXPECT_NE(line.find(" " + expected[i].recipes + " recipes  "),
              std::string::npos)
        << line;
    // Matching at the end of the line tells "RBRX backup" from "RBRX backup, the newest", which a
    // plain search would accept for both.
    EXPECT_TRUE(line.ends_with("  " + expected[i].what)) << line;
  }
}

// A missing folder and a folder without an index are told apart in the message but share status 1.
// Both commands write to the same stream, so the expected text is their two lines in call order.
TEST_F(IndexCommandTest, BackupsOfAFolderThatIsNoDatabase) {
  ScratchDirectory dir;
  dir.MakeDirectory("EMPTY");
  EXPECT_EQ(RunBackupsCommand(catclean::RbrxProfile(), "NOWHERE", out_.file(),
                              err_.file()),
            1);
  EXPECT_EQ(RunBackupsCommand(catclean::RbrxProfile(), "EMPTY", out_.file(),
                              err_.file()),
            1);
  EXPECT_EQ(err_.Text(),
            "RBRX: NOWHERE: Path not found\n"
            "RBRX: EMPTY: INDEX.MME not found in this path\n");
  EXPECT_EQ(out_.Text(), "");
}

}  // namespace
}  // namespace shell
