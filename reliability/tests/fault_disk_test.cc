// Faults of the file system: a full disk where a database, the output or
// the work files lie, a database folder that turns read-only during a run.
// Each run ends in the error report with the code of the fault, and no
// database is damaged.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ostream>

#include "reliability/campaign_setting.h"
#include "reliability/fault_mounts.h"
#include "reliability/tests/fault_fixture.h"
#include "shell/state.h"
#include "tests/support/pty_program.h"

namespace reliability {
namespace {

using testing_support::kEnterKey;
using testing_support::kF5Key;
using testing_support::PtyProgram;

constexpr long kSmallDisk = 2 * 1024 * 1024;
// Two pages of the tmpfs: the parameter file fits, a work file of 300
// titles does not.
constexpr long kSaveRoom = 8192;

struct ProgramSection {
  Program program;
  int section;  // where the fault is met
};

std::string NameOf(Program program) {
  return std::string(ProfileOf(program).program_code);
}

// Failures name the case, not its bytes.
void PrintTo(const ProgramSection& c, std::ostream* os) {
  *os << NameOf(c.program) << ", section " << c.section;
}

class DatabaseOnFullDiskTest
    : public FaultTest,
      public testing::WithParamInterface<ProgramSection> {};

// The new index cannot be written: the old one stays live, and once there
// is room again the next run does the work and reuses the placeholder.
TEST_P(DatabaseOnFullDiskTest, EndsInTheReportAndTheNextRunFinishes) {
  const ProgramSection& c = GetParam();
  TmpfsMount disk(scratch_.path() + "/FULL", kSmallDisk);
  if (!disk.ok()) GTEST_SKIP() << disk.error();
  MakeDatabases("FULL", 300);
  WriteParameters(c.program);
  ASSERT_GT(FillUp("FULL"), 0);

  ExpectReport(RunCase(c.program), 61, c.section);
  ExpectUntouched(1);
  ExpectKept(c.program, 0);
  EXPECT_EQ(ReadCurrent(Folder(0) + "/INDEX.MME"),
            pristine_[0].at("INDEX.MME"));

  std::filesystem::remove("FULL/FILLER");
  EXPECT_EQ(RunCase(c.program).outcome, Outcome::kFinished);
  for (int k = 0; k < 2; ++k) {
    EXPECT_TRUE(ExpectKept(c.program, k)) << Folder(k) << " not rewritten";
    EXPECT_FALSE(scratch_.Exists(Folder(k) + "/INDEX.NEW"));
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, DatabaseOnFullDiskTest,
                         testing::Values(ProgramSection{Program::kRbrx, 2700},
                                         ProgramSection{Program::kOrdl, 2900}),
                         [](const auto& param_info) {
                           return NameOf(param_info.param.program);
                         });

class OutputOnFullDiskTest
    : public FaultTest,
      public testing::WithParamInterface<ProgramSection> {};

TEST_P(OutputOnFullDiskTest, EndsInTheReportWithTheDatabasesWhole) {
  const ProgramSection& c = GetParam();
  TmpfsMount disk(scratch_.path() + "/FULL", kSmallDisk);
  if (!disk.ok()) GTEST_SKIP() << disk.error();
  MakeDatabases();
  WriteParameters(c.program, "FULL\\");
  ASSERT_GT(FillUp("FULL"), 0);

  ExpectReport(RunCase(c.program), 61, c.section);
  for (int k = 0; k < 2; ++k) {
    if (c.program == Program::kTwnl) {
      ExpectUntouched(k);
    } else {
      ExpectKept(c.program, k);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, OutputOnFullDiskTest,
                         testing::Values(ProgramSection{Program::kRbrx, 2700},
                                         ProgramSection{Program::kOrdl, 3000},
                                         ProgramSection{Program::kTwnl, 3000}),
                         [](const auto& param_info) {
                           return NameOf(param_info.param.program);
                         });

// The work files lie in the current folder; the databases are reached
// through a drive letter.
class WorkFilesOnFullDiskTest
    : public FaultTest,
      public testing::WithParamInterface<ProgramSection> {
 protected:
  // The databases beside FULL, reached as D:, and FULL the current folder
  // holding the settings that list them, until LeaveFull.
  void EnterFull(Program program) {
    MakeDatabases();
    setenv("DOSDRIVE_D", scratch_.path().c_str(), 1);
    std::filesystem::current_path("FULL");
    WriteParameterFile(program, ParameterFileText(Options(program), ".\\",
                                                  {"D:\\DB1\\", "D:\\DB2\\"}));
  }
  void LeaveFull() {
    std::filesystem::current_path(scratch_.path());
    unsetenv("DOSDRIVE_D");
  }
};

TEST_P(WorkFilesOnFullDiskTest, EndsInTheReportWithTheDatabasesUntouched) {
  const ProgramSection& c = GetParam();
  TmpfsMount disk(scratch_.path() + "/FULL", kSmallDisk);
  if (!disk.ok()) GTEST_SKIP() << disk.error();
  EnterFull(c.program);
  // Room for saving the settings, none for the work file.
  ASSERT_GT(FillUp(".", kSaveRoom), 0);
  const CaseRun run = RunCase(c.program);
  LeaveFull();

  ExpectReport(run, 61, c.section);
  ExpectUntouched(0);
  ExpectUntouched(1);
}

INSTANTIATE_TEST_SUITE_P(Programs, WorkFilesOnFullDiskTest,
                         testing::Values(ProgramSection{Program::kOrdl, 2800},
                                         ProgramSection{Program::kTwnl, 2700}),
                         [](const auto& param_info) {
                           return NameOf(param_info.param.program);
                         });

// The sort itself finds the disk full: its complaint is a full disk too,
// not a sorted file that was not found.
TEST_P(WorkFilesOnFullDiskTest, ASortOnAFullDiskIsADiskFull) {
  const ProgramSection& c = GetParam();
  TmpfsMount disk(scratch_.path() + "/FULL", kSmallDisk);
  if (!disk.ok()) GTEST_SKIP() << disk.error();
  EnterFull(c.program);
  setenv("MM_FAKE_QSORT", "full-disk", 1);
  const CaseRun run = RunCase(c.program);
  unsetenv("MM_FAKE_QSORT");
  std::filesystem::remove("QSORT.FILL");
  const bool sorted_left = std::filesystem::exists("TMP001.SRT");
  LeaveFull();

  ExpectReport(run, 61, 2800);
  EXPECT_NE(run.screen.find("No space left on device"), std::string::npos)
      << run.screen;
  EXPECT_FALSE(sorted_left);
  ExpectUntouched(0);
  ExpectUntouched(1);
}

// A save that fails must not cost the settings already saved: the user's
// list of up to 90 databases is in that file.
TEST_F(FaultTest, AFailedSaveKeepsTheParameterFile) {
  TmpfsMount disk(scratch_.path() + "/FULL", kSmallDisk);
  if (!disk.ok()) GTEST_SKIP() << disk.error();
  MakeDatabases();
  setenv("DOSDRIVE_D", scratch_.path().c_str(), 1);
  std::filesystem::current_path("FULL");
  const std::string saved = ParameterFileText(Options(Program::kRbrx), ".\\",
                                              {"D:\\DB1\\", "D:\\DB2\\"});
  WriteParameterFile(Program::kRbrx, saved);
  ASSERT_GT(FillUp("."), 0);
  CaseKeys keys;
  // Entries typed on the path screen make the new file longer than the
  // room the old one leaves.
  keys.before_start = [] {
    for (int page = 1; page <= 9; ++page) {
      for (int row = page == 1 ? 3 : 1; row <= 10; ++row) {
        shell::State().path_grid[page][row] =
            "D:\\" + std::string(64, static_cast<char>('A' + row)) + "\\";
      }
    }
  };
  const CaseRun run = RunCase(Program::kRbrx, keys);
  const std::string left = ReadCurrent("RBRX.PRM");
  std::filesystem::current_path(scratch_.path());
  unsetenv("DOSDRIVE_D");

  ExpectReport(run, 61, 2500);
  EXPECT_EQ(left, saved) << "RBRX.PRM left with " << left.size() << " of its "
                         << saved.size() << " bytes";
  ExpectUntouched(0);
  ExpectUntouched(1);
}

struct ReadOnlyCase {
  const char* name;
  Program program;
  bool earlier_backups;
  int section;
};

// Failures name the case, not its bytes.
void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

class ReadOnlyDatabaseTest : public FaultTest,
                             public testing::WithParamInterface<ReadOnlyCase> {
};

// The folder was writable at the path check and turns read-only before
// the run: no backup can be made, so the index is not replaced.
TEST_P(ReadOnlyDatabaseTest, EndsInPermissionDeniedWithTheDatabaseUntouched) {
  const ReadOnlyCase& c = GetParam();
  MakeDatabases();
  if (!c.earlier_backups) {
    std::filesystem::remove(Folder(0) + "/INDEXOLD.RX0");
    std::filesystem::remove(Folder(0) + "/INDEXOLD.DL0");
    pristine_[0] = ReadFolder(Folder(0));
  }
  WriteParameters(c.program);
  std::unique_ptr<ReadOnlyBind> read_only;
  std::string why_not;
  CaseKeys keys;
  keys.before_start = [&] {
    read_only = std::make_unique<ReadOnlyBind>(scratch_.path() + "/DB1");
    if (!read_only->ok()) why_not = read_only->error();
  };
  const CaseRun run = RunCase(c.program, keys);
  if (!why_not.empty()) GTEST_SKIP() << why_not;
  ExpectReport(run, 70, c.section);
  ExpectUntouched(0);
  ExpectUntouched(1);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ReadOnlyDatabaseTest,
    testing::Values(
        ReadOnlyCase{"RbrxNoBackups", Program::kRbrx, false, 2700},
        ReadOnlyCase{"RbrxEarlierBackups", Program::kRbrx, true, 2700},
        ReadOnlyCase{"OrdlNoBackups", Program::kOrdl, false, 2900},
        ReadOnlyCase{"OrdlEarlierBackups", Program::kOrdl, true, 2900}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The real program as a user who may not write the folder once the path
// screen has accepted it (root may write anywhere, so the test user is
// nobody).
TEST_F(FaultTest, ARealRunAsAUserWhoMayNotWriteTheFolder) {
  if (std::string why = NobodyPrefixProblem(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  MakeDatabases();
  // Without earlier backups: no rotation, the placeholder is the first
  // file the run makes in the folder.
  std::filesystem::remove(Folder(0) + "/INDEXOLD.RX0");
  pristine_[0] = ReadFolder(Folder(0));
  WriteParameters(Program::kRbrx);
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(scratch_.path())) {
    ASSERT_EQ(chown(entry.path().c_str(), kNobodyId, kNobodyId), 0);
  }
  ASSERT_EQ(chown(scratch_.path().c_str(), kNobodyId, kNobodyId), 0);

  PtyProgram program({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                      "--clear-groups", "--", ProgramDirectory() + "/RBRX"},
                     scratch_.path());
  ASSERT_TRUE(program.WaitFor("Press any key")) << program.screen().Text();
  program.Send(" ");
  ASSERT_TRUE(program.WaitFor("Please enter the paths"))
      << program.screen().Text();
  program.Send(kF5Key);
  ASSERT_TRUE(program.WaitFor("Please fill in the following parameters"))
      << program.screen().Text();
  ASSERT_EQ(chmod((scratch_.path() + "/DB1").c_str(), 0555), 0);
  program.Send(kEnterKey);
  // A run that ends in the error report has failed.
  EXPECT_EQ(program.Wait(), 1);
  EXPECT_TRUE(
      program.screen().Contains("An error has occured:  70 ,in section:  2700"))
      << program.screen().Text();
  EXPECT_TRUE(program.screen().Contains("\"Permission denied\""));
  ExpectUntouched(0);
  ExpectUntouched(1);
}

}  // namespace
}  // namespace reliability
