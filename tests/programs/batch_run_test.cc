#include "shell/batch_run.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catclean/rbrx_profile.h"
#include "dupfind/twnl_profile.h"
#include "platform/dry_run.h"
#include "shell/backups_kept.h"
#include "sorter/ordl_profile.h"
#include "tests/programs/batch_test_support.h"
#include "tests/support/file_faults.h"
#include "tests/support/lock_holder.h"
#include "tools/category_names.h"

namespace shell {
namespace {

using batch_testing::CaughtStream;
using batch_testing::Contents;
using batch_testing::FolderState;
using batch_testing::ReadFolder;
using testing_support::kEnter;
using testing_support::ParameterFileText;
using testing_support::ProgramRun;
using testing_support::ScratchDirectory;

// Blanks fill the name up to 11 characters, so "OLDCAT" gets five of them. A longer name would be
// cut to 11.
std::string Padded(std::string name) {
  name.resize(11, ' ');
  return name;
}

// RBRX.REP with its header and one learned pair: the first category the
// generator puts off the table becomes the first table category.
std::string ReplaceListWithOnePair() {
  // Each line is an 11-character field, a comma, another such field, a full stop and CR LF: 26
  // bytes, 52 for the two lines. Tests compare RBRX.REP with this text byte for byte, so the
  // padding and line ends matter.
  return Padded("OLDCAT") + "," + Padded("NEWCAT") + ".\r\n" +
         Padded(tools::OffTableCategoryNames()[0]) + "," +
         Padded(tools::CategoryTableNames(40)[0]) + ".\r\n";
}

struct ProgramCase {
  const char* name;
  // A function rather than a reference, so that filling the table below at start-up does not need
  // the profiles to be built yet.
  const ProgramProfile& (*profile)();
  std::vector<std::string> options;
  bool with_replace_list;
};

// The order is relied on: tests pick RBRX as entry 0, ORDL as entry 1 and TWNL as entry 2. The
// options are the saved answers in the order the parameter file holds them, and their number
// differs by program.
const ProgramCase kPrograms[] = {
    {"RBRX",
     catclean::RbrxProfile,
     {"Y", "Y", "Y", "Y", "Y", "Y", "Y", "Y"},
     true},
    {"ORDL",
     sorter::OrdlProfile,
     {"Y", "Y", "Y", "N", "Y", "Y", "!#             "},
     false},
    {"TWNL", dupfind::TwnlProfile, {"Y", "Y", "Y", "N", "Y", "N"}, false},
};

// The folder a program starts in: the two databases, the saved settings
// naming them, and for RBRX a replacement it has learned.
void PrepareFolder(const ScratchDirectory& dir, const ProgramCase& c) {
  batch_testing::WriteDatabases(dir);
  // The output path is the folder itself, so reports land at the top while database files stay in
  // the two subfolders. The dry-run test tells them apart by that.
  dir.Write(std::string(c.profile().parameter_file),
            ParameterFileText(c.options, ".\\", {"RECIPES\\", "DESSERTS\\"}));
  if (c.with_replace_list) dir.Write("RBRX.REP", ReplaceListWithOnePair());
}

class BatchRunTest : public ::testing::Test {
 protected:
  void SetUp() override { batch_testing::PutProgramsOnPath(); }
  // A failed ASSERT leaves the test body before its own EndDryRun. This still runs then, so the
  // next test does not start as a dry run.
  void TearDown() override { platform::EndDryRun(); }

  // Runs the program as --batch would, with `dry_run` as --dry-run.
  int Batch(const ProgramProfile& profile, bool dry_run = false) {
    platform::SetDryRun(dry_run);
    int status = RunBatch(profile, out_.file(), err_.file());
    platform::EndDryRun();
    return status;
  }

  // These belong to one test and keep growing over its runs. Tests that loop over programs, or run
  // twice, use local streams so that one run's text cannot satisfy a check on another's.
  CaughtStream out_;
  CaughtStream err_;
};

TEST_F(BatchRunTest, WritesTheFilesAnInteractiveRunWrites) {
  for (const ProgramCase& c : kPrograms) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::string> interactive;
    {
      // The inner scope ends the interactive run's folder before the batch run's folder is made.
      // Only the copied file contents outlive it.
      ScratchDirectory dir;
      PrepareFolder(dir, c);
      ProgramRun run(c.profile());
      run.StartProcessing();
      // Enter on "SKIP IT" for every question of RBRX's category picker.
      for (int i = 0; i < 3000; ++i) run.Key(kEnter);
      ASSERT_TRUE(run.Run());
      interactive = Contents(ReadFolder());
    }
    ScratchDirectory dir;
    PrepareFolder(dir, c);
    CaughtStream out, err;
    ASSERT_EQ(RunBatch(c.profile(), out.file(), err.file()), 0) << err.Text();
    // Compares names and bytes for the whole folder: databases, backups, reports and settings.
    // Inodes are left out because the two runs had different folders and theirs would never agree.
    EXPECT_EQ(Contents(ReadFolder()), interactive);
    const std::string code = c.name;
    // The two lines must be adjacent, which also shows that no progress text came between them on
    // a stream that is not a terminal.
    EXPECT_NE(err.Text().find(code + ": Database File 1 RECIPES\\: started\n" +
                              code + ": Database File 1 RECIPES\\: done\n"),
              std::string::npos)
        << err.Text();
    EXPECT_NE(out.Text().find(code + " has been active for"), std::string::npos)
        << out.Text();
  }
}

TEST_F(BatchRunTest, RbrxLeavesUnlearnedCategoriesAndSaysHowMany) {
  ScratchDirectory dir;
  PrepareFolder(dir, kPrograms[0]);
  ASSERT_EQ(Batch(catclean::RbrxProfile()), 0) << err_.Text();
  // Nothing new was learned; the learned pair was applied.
  EXPECT_EQ(dir.Read("RBRX.REP"), ReplaceListWithOnePair());
  EXPECT_NE(dir.Read("CAT.TXT").find(tools::CategoryTableNames(40)[0]),
            std::string::npos);
  EXPECT_NE(err_.Text().find(" categories with no learned replacement were "
                             "left as they were\n"),
            std::string::npos)
      << err_.Text();
  const std::string out = out_.Text();
  EXPECT_NE(out.find("\nA report has been saved in: CAT.TXT\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("Zapping"), std::string::npos) << out;
}

TEST_F(BatchRunTest, DryRunChangesNoDatabaseAndWritesTheSameReports) {
  for (const ProgramCase& c : {kPrograms[0], kPrograms[1]}) {
    SCOPED_TRACE(c.name);
    const std::string code = c.profile().backup_code == "RX" ? "RX" : "DL";
    const auto with_leftovers = [&](const ScratchDirectory& dir) {
      PrepareFolder(dir, c);
      // Backups to rotate, the placeholder and the INDEX.NEW of an
      // interrupted run: a real run would move, delete or empty each.
      dir.Write("RECIPES/INDEXOLD." + code + "0",
                dir.Read("RECIPES/INDEX.MME"));
      dir.Write("RECIPES/INDEXOLD." + code + "1", "older");
      dir.Write("DESSERTS/INDEXOLD." + code + "0", "");
      dir.Write("DESSERTS/INDEX.NEW", "leftover");
    };
    std::map<std::string, std::string> real_reports;
    {
      ScratchDirectory dir;
      with_leftovers(dir);
      CaughtStream out, err;
      ASSERT_EQ(RunBatch(c.profile(), out.file(), err.file()), 0);
      for (const auto& [name, bytes] : Contents(ReadFolder())) {
        if (name.find('/') == std::string::npos) real_reports[name] = bytes;
      }
    }
    ScratchDirectory dir;
    with_leftovers(dir);
    const FolderState before = ReadFolder();
    CaughtStream out, err;
    platform::SetDryRun(true);
    ASSERT_EQ(RunBatch(c.profile(), out.file(), err.file()), 0) << err.Text();
    platform::EndDryRun();
    const FolderState after = ReadFolder();
    std::map<std::string, std::string> dry_reports;
    for (const auto& [name, file] : after) {
      // ORDL's list of what it would change is the dry run's own.
      if (name == "CHANGES.TXT") continue;
      if (name.find('/') == std::string::npos) {
        dry_reports[name] = file.bytes;
      } else {
        // Every database file as it was, the same inode included.
        ASSERT_TRUE(before.count(name)) << name << " was made";
        EXPECT_TRUE(before.at(name) == file) << name << " changed";
      }
    }
    for (const auto& [name, file] : before) {
      EXPECT_TRUE(after.count(name)) << name << " went away";
    }
    EXPECT_EQ(dry_reports, real_reports);
    EXPECT_EQ(after.count("CHANGES.TXT"), code == "DL" ? 1u : 0u);
    EXPECT_NE(out.Text().find("This was a dry run: no database was changed."),
              std::string::npos)
        << out.Text();
  }
}

TEST_F(BatchRunTest, ALivePercentageOnlyWhenStandardErrorIsATerminal) {
  // The slave end is the terminal the run writes to, and the master end is where the test reads
  // back what was shown.
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios raw;
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);  // the bytes as written, no CR added to line ends
  tcsetattr(slave, TCSANOW, &raw);
  // The stream takes over the descriptor, so the fclose below closes the slave and it must not be
  // closed a second time.
  FILE* terminal = fdopen(slave, "w");
  ScratchDirectory dir;
  PrepareFolder(dir, kPrograms[2]);
  ASSERT_EQ(RunBatch(dupfind::TwnlProfile(), out_.file(), terminal), 0);
  // This has to come before the reading. With the last slave descriptor closed, read returns what
  // is still buffered and then 0 or an error, which ends the loop; with it open, read would wait
  // for more.
  std::fclose(terminal);
  std::string shown;
  char chunk[4096];
  for (ssize_t n; (n = read(master, chunk, sizeof chunk)) > 0;) {
    shown.append(chunk, static_cast<size_t>(n));
  }
  close(master);
  // The first share of a database at once, on one line that is wiped
  // before the next line.
  EXPECT_NE(shown.find("\rTWNL: Database File 1 RECIPES\\:   1.32%\r" +
                       std::string(79, ' ') + "\r"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("TWNL: Database File 2 DESSERTS\\: done"),
            std::string::npos);

  // The same run again with an in-memory standard error. Such a stream has no descriptor, so it
  // cannot pass for a terminal, and neither a carriage return nor a percentage may appear.
  ScratchDirectory plain;
  PrepareFolder(plain, kPrograms[2]);
  CaughtStream out, err;
  ASSERT_EQ(RunBatch(dupfind::TwnlProfile(), out.file(), err.file()), 0);
  EXPECT_EQ(err.Text().find('\r'), std::string::npos) << err.Text();
  EXPECT_EQ(err.Text().find('%'), std::string::npos) << err.Text();
}

TEST_F(BatchRunTest, AnInteractiveDryRunStillLearnsThePickersAnswers) {
  ScratchDirectory dir;
  PrepareFolder(dir, kPrograms[0]);
  const FolderState before = ReadFolder();
  ProgramRun run(catclean::RbrxProfile());
  run.StartProcessing();
  // Del in the picker learns that the category is to be deleted.
  for (int i = 0; i < 3000; ++i) run.Key(testing_support::kDelete);
  // The keys are queued by now, but processing starts in Run, so the switch covers all the work on
  // the databases.
  platform::SetDryRun(true);
  ASSERT_TRUE(run.Run());
  platform::EndDryRun();
  const FolderState after = ReadFolder();
  for (const char* name : {"RECIPES/INDEX.MME", "DESSERTS/INDEX.MME"}) {
    EXPECT_TRUE(after.at(name) == before.at(name)) << name;
  }
  // The exact list shows that neither a backup nor an INDEX.NEW was left in the folder.
  EXPECT_EQ(dir.List("RECIPES"),
            (std::vector<std::string>{"CATFILE.MME", "INDEX.MME"}));
  // Longer than before and, by the next check, still starting with the old text: the answers were
  // added after the learned pair and did not replace it.
  EXPECT_GT(dir.Read("RBRX.REP").size(), ReplaceListWithOnePair().size());
  EXPECT_EQ(dir.Read("RBRX.REP").rfind(ReplaceListWithOnePair(), 0), 0u);
}

TEST_F(BatchRunTest, TheClosingLinesAreUtf8) {
  ScratchDirectory dir;
  PrepareFolder(dir, kPrograms[0]);
  dir.MakeDirectory("R\x82SULTATS");  // code page 437 for "RéSULTATS"
  // Replaces the parameter file PrepareFolder wrote, this time with another output path and one
  // database.
  dir.Write("RBRX.PRM", ParameterFileText(kPrograms[0].options,
                                          "R\x82SULTATS\\", {"RECIPES\\"}));
  ASSERT_EQ(Batch(catclean::RbrxProfile()), 0) << err_.Text();
  // The single byte 0x82 of the settings has to come out as the two bytes C3 A9.
  EXPECT_NE(out_.Text().find("A report has been saved in: R\xc3\xa9SULTATS\\"
                             "CAT.TXT\n"),
            std::string::npos)
      << out_.Text();
}

TEST_F(BatchRunTest, RefusedPathsAreLinesAndNothingIsWritten) {
  ScratchDirectory dir;
  batch_testing::WriteDatabases(dir);
  dir.MakeDirectory("EMPTY");
  // Entries 1 and 5 are the same path and both are reported, entry 2 does not exist, and entry 3
  // exists but holds no index. Entry 4 is good and gets no line. One run lists every bad path and
  // does not stop at the first.
  const std::string settings = ParameterFileText(
      kPrograms[0].options, ".\\",
      {"RECIPES\\", "NOWHERE\\", "EMPTY\\", "DESSERTS\\", "RECIPES\\"});
  dir.Write("RBRX.PRM", settings);
  const FolderState before = ReadFolder();
  EXPECT_EQ(Batch(catclean::RbrxProfile()), 1);
  EXPECT_EQ(err_.Text(),
            "RBRX: Database File 1 RECIPES\\: Duplicate Path\n"
            "RBRX: Database File 2 NOWHERE\\: Path not found\n"
            "RBRX: Database File 3 EMPTY\\: INDEX.MME not found in this path\n"
            "RBRX: Database File 5 RECIPES\\: Duplicate Path\n");
  EXPECT_EQ(out_.Text(), "");
  EXPECT_TRUE(ReadFolder() == before);
}

TEST_F(BatchRunTest, ADatabaseInUseIsRefused) {
  ScratchDirectory dir;
  PrepareFolder(dir, kPrograms[0]);
  testing_support::LockHolder other(dir.path() + "/DESSERTS");
  // Without this check a lock that could not be taken would look like a program that fails to
  // refuse.
  ASSERT_TRUE(other.held());
  const FolderState before = ReadFolder();
  EXPECT_EQ(Batch(catclean::RbrxProfile()), 1);
  EXPECT_EQ(err_.Text(),
            "RBRX: Database File 2 DESSERTS\\: In use by another program\n");
  // RECIPES comes first and is free, yet it is unchanged too, so the locks are settled before work
  // starts on any database.
  EXPECT_TRUE(ReadFolder() == before);
}

TEST_F(BatchRunTest, ARefusedOutputPathIsALine) {
  ScratchDirectory dir;
  batch_testing::WriteDatabases(dir);
  dir.Write("TWNL.PRM", ParameterFileText(kPrograms[2].options, "NOWHERE\\",
                                          {"RECIPES\\"}));
  EXPECT_EQ(Batch(dupfind::TwnlProfile()), 1);
  EXPECT_EQ(err_.Text(), "TWNL: Output path NOWHERE\\: Path not found\n");
}

TEST_F(BatchRunTest, AMissingParameterFileIsAnErrorAndNoDefaultsAreWritten) {
  for (const ProgramCase& c : kPrograms) {
    ScratchDirectory dir;
    batch_testing::WriteDatabases(dir);
    CaughtStream out, err;
    EXPECT_EQ(RunBatch(c.profile(), out.file(), err.file()), 1);
    EXPECT_EQ(err.Text(), std::string(c.name) + ": " + c.name +
                              ".PRM not found in the current directory; a "
                              "run on a terminal makes it\n");
    // The exact list shows that no parameter file was made along the way.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"DESSERTS", "RECIPES"}));
  }
}

// A run nobody watches repairs nothing: the short file stays as it is for
// its owner to mend, and one line says what is wrong with it.
TEST_F(BatchRunTest, AShortParameterFileIsLeftAsItIsAndNamed) {
  for (const ProgramCase& c : kPrograms) {
    SCOPED_TRACE(c.name);
    const std::string name(c.profile().parameter_file);
    const std::string whole =
        ParameterFileText(c.options, ".\\", {"RECIPES\\", "DESSERTS\\"});
    // An editor that strips the trailing empty lines leaves the options,
    // the output path and the two databases.
    std::string stripped = whole;
    while (stripped.ends_with("\r\n\r\n")) stripped.resize(stripped.size() - 2);
    const std::string expected =
        std::to_string(c.options.size() + 91) + " expected\n";
    const struct {
      std::string text;
      std::string line;
    } damage[] = {
        {stripped,
         std::to_string(c.options.size() + 3) + " lines, " + expected},
        {"Y\r\nN\r\n", "2 lines, " + expected},
        {"Y\r\nN", "2 lines, " + expected},
        {"Y", "1 line, " + expected},
    };
    for (const auto& d : damage) {
      ScratchDirectory dir;
      batch_testing::WriteDatabases(dir);
      dir.Write(name, d.text);
      const FolderState before = ReadFolder();
      CaughtStream out, err;
      EXPECT_EQ(RunBatch(c.profile(), out.file(), err.file()), 1);
      EXPECT_EQ(err.Text(), name + ": " + d.line);
      EXPECT_EQ(out.Text(), "");
      EXPECT_TRUE(ReadFolder() == before) << "a file was made or changed";
    }
  }
}

TEST_F(BatchRunTest, AParameterFileThatIsNoRegularFileIsRefusedAtOnce) {
  ScratchDirectory dir;
  batch_testing::WriteDatabases(dir);
  ASSERT_EQ(mkfifo("RBRX.PRM", 0644), 0);
  EXPECT_EQ(Batch(catclean::RbrxProfile()), 1);
  EXPECT_EQ(err_.Text(), "RBRX: RBRX.PRM is not a regular file\n");
}

// A path that passed the batch run's own checks and fails those of the
// start a moment later (a disk failing, a folder taken away) still ends
// in a line naming it.
TEST_F(BatchRunTest, APathRefusedOnlyAtTheStartIsNamed) {
  const struct {
    const char* name;
    const char* failing;
    int err;
    std::string line;
  } cases[] = {
      {"database", "RECIPES/INDEX.MME", EIO,
       "RBRX: Database File 1 RECIPES\\: Device i/o error\n"},
      {"output", "CAT.TXT", EACCES,
       "RBRX: Output path .\\: Permission denied\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    PrepareFolder(dir, kPrograms[0]);
    const FolderState before = ReadFolder();
    CaughtStream out, err;
    {
      testing_support::FileFaults faults;
      // The batch run's check opens it first; the second open is the one
      // of the start.
      faults.FailEvery(platform::FileStep::kOpen, c.failing, c.err, 2);
      EXPECT_EQ(RunBatch(catclean::RbrxProfile(), out.file(), err.file()), 1);
    }
    EXPECT_EQ(err.Text(), c.line);
    EXPECT_EQ(out.Text(), "");
    EXPECT_TRUE(ReadFolder() == before);
  }
}

TEST_F(BatchRunTest, AFailingDatabaseGivesTheErrorReportAndWhatItWorkedOn) {
  ScratchDirectory dir;
  PrepareFolder(dir, kPrograms[0]);
  // INDEX.MME stays, so the path check at the start still passes and the failure comes later,
  // while the second database is being worked on.
  std::filesystem::remove(dir.path() + "/DESSERTS/CATFILE.MME");
  const std::string desserts = dir.Read("DESSERTS/INDEX.MME");
  EXPECT_EQ(Batch(catclean::RbrxProfile()), 1);
  const std::string err = err_.Text();
  EXPECT_NE(err.find("An error has occured:  53 ,in section:  2700\n\n"
                     "The error reported was: \"File not found\"\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("RBRX: this happened while working on Database File 2 "
                     "DESSERTS\\\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(out_.Text(), "");
  // Only the failing database is compared, because RECIPES comes before it and may already have
  // been rewritten.
  EXPECT_EQ(dir.Read("DESSERTS/INDEX.MME"), desserts);
}

TEST_F(BatchRunTest, ADamagedReplaceListIsAFailureWithItsMessage) {
  ScratchDirectory dir;
  PrepareFolder(dir, kPrograms[0]);
  // The added line has the right width but ends in an exclamation mark where a full stop belongs.
  dir.Write("RBRX.REP", ReplaceListWithOnePair() + Padded("BAD") + "," +
                            Padded("PAIR") + "!\r\n");
  const FolderState before = ReadFolder("RECIPES");
  EXPECT_EQ(Batch(catclean::RbrxProfile()), 1);
  EXPECT_EQ(err_.Text().rfind("The RBRX.REP file is corrupted.", 0), 0u)
      << err_.Text();
  EXPECT_EQ(out_.Text(), "");
  EXPECT_TRUE(ReadFolder("RECIPES") == before);
}

TEST_F(BatchRunTest, TheBackupLimitIsAFailureWithItsMessage) {
  ScratchDirectory dir;
  PrepareFolder(dir, kPrograms[0]);
  // Fills all ten slots, 0 to 9, so that no name is free for another backup.
  for (char slot = '0'; slot <= '9'; ++slot) {
    dir.Write(std::string("RECIPES/INDEXOLD.RX") + slot, "backup");
  }
  const FolderState before = ReadFolder("RECIPES");
  EXPECT_EQ(Batch(catclean::RbrxProfile()), 1);
  EXPECT_NE(err_.Text().find(
                "Sorry, Unable to continue ... A Maximum of 9 backups has been "
                "reached!\n\nPlease delete or rename all INDEXOLD.* files at "
                "your discretion\n"),
            std::string::npos)
      << err_.Text();
  EXPECT_EQ(out_.Text(), "");
  EXPECT_TRUE(ReadFolder("RECIPES") == before);
}

// A dry run with --keep-backups on a full series previews the run: no limit,
// and not one backup removed.
TEST_F(BatchRunTest, ADryRunWithKeepBackupsRemovesNothing) {
  ScratchDirectory dir;
  PrepareFolder(dir, kPrograms[0]);
  for (char slot = '0'; slot <= '9'; ++slot) {
    dir.Write(std::string("RECIPES/INDEXOLD.RX") + slot,
              std::string(634 * 2, slot));
  }
  const FolderState before = ReadFolder("RECIPES");
  SetBackupsKept(4);
  EXPECT_EQ(Batch(catclean::RbrxProfile(), /*dry_run=*/true), 0) << err_.Text();
  SetBackupsKept(0);
  EXPECT_TRUE(ReadFolder("RECIPES") == before);
}

// A nightly run with --keep-backups N keeps working past the ten slots:
// each run makes its backup of what the run before left, the oldest go,
// and never more than N remain. Without it the eleventh night stops at the
// limit, as it always has.
TEST_F(BatchRunTest, KeepBackupsKeepsNightlyRunsGoingPastTheTenSlots) {
  for (const ProgramCase& c : {kPrograms[0], kPrograms[1]}) {
    SCOPED_TRACE(c.name);
    const std::string code = c.name == std::string("RBRX") ? "RX" : "DL";
    for (int keep : {0, 3, 10}) {
      SCOPED_TRACE("--keep-backups " + std::to_string(keep));
      ScratchDirectory dir;
      PrepareFolder(dir, c);
      SetBackupsKept(keep);
      std::vector<std::string> indexes = {dir.Read("RECIPES/INDEX.MME")};
      int status = 0;
      int night = 1;
      for (; night <= 12 && status == 0; ++night) {
        CaughtStream out, err;
        status = RunBatch(c.profile(), out.file(), err.file());
        if (status != 0) {
          EXPECT_NE(err.Text().find("A Maximum of 9 backups has been reached!"),
                    std::string::npos)
              << err.Text();
          break;
        }
        // ORDL sorts once and then has nothing to change: a fresh title
        // each night keeps every backup told apart.
        indexes.push_back(dir.Read("RECIPES/INDEX.MME"));
        std::string next = indexes.back();
        next[634 + 5] = static_cast<char>('A' + night);
        dir.Write("RECIPES/INDEX.MME", next);
        indexes.back() = next;
        int backups = 0;
        for (int slot = 0; slot < 10; ++slot) {
          const std::string name =
              "RECIPES/INDEXOLD." + code + std::to_string(slot);
          if (!dir.Exists(name)) continue;
          ++backups;
          // Slot k holds what the run k nights ago replaced.
          EXPECT_EQ(dir.Read(name), indexes[indexes.size() - 2 - slot]) << name;
        }
        EXPECT_EQ(backups, std::min(night, keep > 0 ? keep : 10));
      }
      SetBackupsKept(0);
      if (keep == 0) {
        EXPECT_EQ(night, 11) << "the limit came on another night";
      } else {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(night, 13);
      }
    }
  }
}

}  // namespace
}  // namespace shell
