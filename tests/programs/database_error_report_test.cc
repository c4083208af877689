// A database step that fails ends RBRX and ORDL in the error report: the
// code and the run's section, the code's text and what the failure was
// about. Which code each failure gives is mmdb's to test.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "mmdb/category_table.h"
#include "platform/dos_file.h"
#include "platform/file_step.h"
#include "platform/screen.h"
#include "shell/backup_screen.h"
#include "shell/furniture.h"
#include "shell/program_end.h"
#include "shell/state.h"
#include "tests/programs/database_step_support.h"
#include "tests/support/file_faults.h"
#include "tests/support/scratch_directory.h"

namespace shell {
namespace {

using database_step_testing::ExpectErrorReport;
using database_step_testing::Index;
using database_step_testing::kOrdl;
using database_step_testing::kRbrx;
using database_step_testing::Program;
using database_step_testing::StartStep;
using platform::RowText;
using testing_support::FileFaults;
using testing_support::ScratchDirectory;

// The run's backup steps on the database DB\, `between` called before the
// commit.
void BackupSteps(const Program& p, const std::function<void()>& between) {
  // The name chosen here goes to both later steps, so the new index and the commit work with the
  // same backup.
  const std::string chosen = PrepareIndexBackup("DB\\", p.screen);
  {
    // Both files are closed before `between` and the commit run, so the renames happen once this
    // code is done writing.
    platform::DosFile old_index, new_index;
    BeginNewIndex("DB\\", p.screen, chosen, old_index, new_index);
    old_index.Close();
    new_index.Close();
  }
  // A null `between` is allowed; calling an empty std::function would throw bad_function_call
  // instead of the ProgramEnd the tests wait for.
  if (between) between();
  CommitIndexReplacement("DB\\", chosen);
}

TEST(DatabaseErrorReportTest, FailedBackupStepsShowTheirCodeAndTheRunsSection) {
  // Makes the given kind of file step fail with `err` whenever it concerns the file `name`.
  struct Fault {
    platform::FileStep step;
    std::string name;
    int err;
  };
  struct Case {
    std::string name;
    Program program;
    // Runs after DB/INDEX.MME is written but before the state and the faults are set up, so its
    // own file work cannot be hit by a fault.
    std::function<void(ScratchDirectory&)> arrange;
    std::function<void(ScratchDirectory&)> between;
    std::optional<Fault> fault;
    int code;
    std::string text;
    std::string detail;  // found in the report's row 12 when given
  } cases[] = {
      {"a placeholder that cannot be made", kRbrx,
       [](ScratchDirectory& dir) { dir.MakeDirectory("DB/INDEXOLD.RX0"); },
       nullptr, std::nullopt, 58, "File already exists", ""},
      {"the name taken before the commit", kOrdl, nullptr,
       [](ScratchDirectory& dir) {
         dir.Write("DB/INDEXOLD.DL0", "not a placeholder");
       },
       std::nullopt, 58, "File already exists", ""},
      {"a link to an index of another name", kRbrx,
       [](ScratchDirectory& dir) {
         // The loop has already written a plain INDEX.MME, and create_symlink fails on a name that
         // exists. The link target is relative to DB, hence the leading "..".
         std::filesystem::remove(dir.path() + "/DB/INDEX.MME");
         dir.Write("REAL/RECIPES.IDX", Index(2, 'r'));
         std::filesystem::create_symlink("../REAL/RECIPES.IDX",
                                         dir.path() + "/DB/INDEX.MME");
       },
       nullptr, std::nullopt, 75, "Path / File access error", ""},
      {"a rename of the rotation failing", kRbrx,
       [](ScratchDirectory& dir) {
         // With slots 0 and 1 both filled, the rotation has to move RX1 on to RX2, which is the
         // name the fault waits for.
         dir.Write("DB/INDEXOLD.RX0", Index(1, '0'));
         dir.Write("DB/INDEXOLD.RX1", Index(1, '1'));
       },
       nullptr, Fault{platform::FileStep::kRename, "INDEXOLD.RX2", EIO}, 57,
       "Device i/o error", ""},
      {"the rename over the index failing", kRbrx, nullptr, nullptr,
       Fault{platform::FileStep::kRenameOver, "INDEX.MME", EIO}, 57,
       "Device i/o error", "/DB/INDEX.NEW: Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    dir.Write("DB/INDEX.MME", Index(3, 'i'));
    if (c.arrange) c.arrange(dir);
    StartStep(c.program);
    FileFaults faults;
    if (c.fault) faults.FailEvery(c.fault->step, c.fault->name, c.fault->err);
    // The failure arrives as an exception, so the test carries on and can read the report left on
    // the screen.
    EXPECT_THROW(BackupSteps(c.program,
                             [&] {
                               if (c.between) c.between(dir);
                             }),
                 ProgramEnd);
    ExpectErrorReport(c.code, c.program.section, c.text);
    if (!c.detail.empty()) {
      // The expected text starts partway through a path, at /DB/, because the scratch folder
      // before it differs from run to run; hence a search and not a comparison.
      EXPECT_NE(RowText(12).find(c.detail), std::string::npos) << RowText(12);
    }
  }
}

// Whichever file step of the backup fails, the report shows the run's own
// section: nothing on the way changes it.
TEST(DatabaseErrorReportTest,
     EveryFailingBackupStepIsReportedInTheRunsSection) {
  for (const Program& p : {kRbrx, kOrdl}) {
    SCOPED_TRACE(p.code);
    // Counted in a run without faults on the same files as below, so that step k there is the same
    // step as here.
    int steps = 0;
    {
      ScratchDirectory dir;
      dir.Write("DB/INDEX.MME", Index(3, 'i'));
      // A filled slot 0 gives the rotation something to move, so its steps are counted and failed
      // too.
      dir.Write("DB/" + database_step_testing::Slot(p, 0), Index(1, '0'));
      StartStep(p);
      FileFaults faults;
      BackupSteps(p, nullptr);
      steps = faults.count();
    }
    // Without this a count of 0 would skip the loop and let the test pass with nothing tried.
    ASSERT_GT(steps, 10);
    // Steps are numbered from 1, so the last one is `steps` itself. Each gets a new folder, since
    // a failed run leaves its files half changed.
    for (int k = 1; k <= steps; ++k) {
      SCOPED_TRACE("step " + std::to_string(k));
      ScratchDirectory dir;
      dir.Write("DB/INDEX.MME", Index(3, 'i'));
      dir.Write("DB/" + database_step_testing::Slot(p, 0), Index(1, '0'));
      StartStep(p);
      FileFaults faults;
      faults.FailStep(k, EIO);
      EXPECT_THROW(BackupSteps(p, nullptr), ProgramEnd);
      ExpectErrorReport(57, p.section, "Device i/o error");
    }
  }
}

// A CATFILE.MME of its 150 records (unused here) and the count at 1800.
std::string CategoryFile(unsigned char count_low, unsigned char count_high) {
  // The count is stored low byte first: 0xFF, 0x7F gives 127 * 256 + 255 = 32767. The whole is
  // 1802 bytes, so cutting it to 1801 loses the high byte.
  return std::string(1800, '\0') + static_cast<char>(count_low) +
         static_cast<char>(count_high);
}

TEST(DatabaseErrorReportTest, DamagedOrMissingCategoryFilesShowWhy) {
  struct Case {
    std::string name;
    std::optional<std::string> bytes;  // none: no file
    int code;
    std::string text;
    std::string detail;  // row 12: which file, and why
  } cases[] = {
      {"short by one byte", CategoryFile(1, 0).substr(0, 1801), 62,
       "Input past end of File",
       "DB\\CATFILE.MME: too short to hold its count of categories"},
      {"empty", "", 62, "Input past end of File",
       "DB\\CATFILE.MME: too short to hold its count of categories"},
      {"count 151", CategoryFile(151, 0), 63, "Bad record number",
       "DB\\CATFILE.MME: counts 151 categories, more than 150"},
      {"count 32767", CategoryFile(0xFF, 0x7F), 63, "Bad record number",
       "DB\\CATFILE.MME: counts 32767 categories, more than 150"},
      {"missing", std::nullopt, 53, "File not found",
       "DB\\CATFILE.MME: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    dir.MakeDirectory("DB");
    // Tests whether a value is present, not whether it has bytes: an empty one still makes a file,
    // of length zero.
    if (c.bytes) dir.Write("DB/CATFILE.MME", *c.bytes);
    StartStep(kRbrx);
    platform::DosFile file;
    EXPECT_THROW(mmdb::LoadCategoryTable("DB\\", file), ProgramEnd);
    ExpectErrorReport(c.code, kRbrx.section, c.text);
    // The whole row can be compared here, padded to 80 columns, because the message names the file
    // by the DOS path passed in and not by the scratch folder.
    EXPECT_EQ(RowText(12), Fit(c.detail, 80));
  }
}

}  // namespace
}  // namespace shell
