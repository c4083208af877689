// Faults around the run: a database folder or its index gone after the
// path screen accepted it, a QSORT that fails. Each run ends in the error
// report with the right code and no database is damaged.
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "reliability/tests/fault_fixture.h"

namespace reliability {
namespace {

struct VanishCase {
  const char* name;
  Program program;
  const char* removed;  // under the second database
  int code;
  int section;
};

// Failures name the case, not its bytes.
void PrintTo(const VanishCase& c, std::ostream* os) { *os << c.name; }

class VanishingDatabaseTest : public FaultTest,
                              public testing::WithParamInterface<VanishCase> {};

TEST_P(VanishingDatabaseTest, EndsInTheReportAfterTheFirstDatabase) {
  const VanishCase& c = GetParam();
  MakeDatabases();
  WriteParameters(c.program);
  CaseKeys keys;
  keys.before_start = [&] {
    std::filesystem::remove_all(Folder(1) + "/" + c.removed);
  };
  ExpectReport(RunCase(c.program, keys), c.code, c.section);
  if (c.program == Program::kTwnl) {
    ExpectUntouched(0);
  } else {
    EXPECT_TRUE(ExpectKept(c.program, 0)) << "the first database was not done";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, VanishingDatabaseTest,
    testing::Values(
        VanishCase{"RbrxFolder", Program::kRbrx, "", 76, 2700},
        VanishCase{"OrdlFolder", Program::kOrdl, "", 76, 2800},
        VanishCase{"TwnlFolder", Program::kTwnl, "", 76, 2700},
        VanishCase{"RbrxIndex", Program::kRbrx, "INDEX.MME", 53, 2700},
        VanishCase{"OrdlIndex", Program::kOrdl, "INDEX.MME", 53, 2800},
        VanishCase{"TwnlIndex", Program::kTwnl, "INDEX.MME", 53, 2700},
        VanishCase{"RbrxCategoryFile", Program::kRbrx, "CATFILE.MME", 53,
                   2700}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct SortCase {
  const char* name;
  Program program;
  const char* mode;  // of the stand-in QSORT
  int section;
};

// Failures name the case, not its bytes.
void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class FailingSortTest : public FaultTest,
                        public testing::WithParamInterface<SortCase> {};

// No sorted file, or one the sort itself disowned: the run stops before
// any index is touched.
TEST_P(FailingSortTest, EndsInFileNotFoundWithTheDatabasesUntouched) {
  const SortCase& c = GetParam();
  MakeDatabases();
  WriteParameters(c.program);
  setenv("MM_FAKE_QSORT", c.mode, 1);
  const CaseRun run = RunCase(c.program);
  unsetenv("MM_FAKE_QSORT");
  ExpectReport(run, 53, c.section);
  ExpectUntouched(0);
  ExpectUntouched(1);
  EXPECT_FALSE(scratch_.Exists("TMP001.SRT"));
}

INSTANTIATE_TEST_SUITE_P(
    Sorts, FailingSortTest,
    testing::Values(
        SortCase{"OrdlFails", Program::kOrdl, "fail", 2800},
        SortCase{"OrdlCrashes", Program::kOrdl, "crash", 2800},
        SortCase{"OrdlStopsHalfWay", Program::kOrdl, "half", 2800},
        SortCase{"OrdlWritesNothing", Program::kOrdl, "silent", 2800},
        SortCase{"TwnlFails", Program::kTwnl, "fail", 2800},
        SortCase{"TwnlCrashes", Program::kTwnl, "crash", 2800},
        SortCase{"TwnlStopsHalfWay", Program::kTwnl, "half", 2800},
        SortCase{"TwnlWritesNothing", Program::kTwnl, "silent", 2800}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The sorted file has one name for every database: when the second sort
// fails, the re-sort must not copy the first database's records into the
// second.
TEST_F(FaultTest, ASortFailingAtTheSecondDatabaseLeavesItUntouched) {
  MakeDatabases();
  WriteParameters(Program::kOrdl);
  setenv("MM_FAKE_QSORT", "first-only", 1);
  const CaseRun run = RunCase(Program::kOrdl);
  unsetenv("MM_FAKE_QSORT");
  ExpectReport(run, 53, 2800);
  EXPECT_TRUE(ExpectKept(Program::kOrdl, 0)) << "the first was not re-sorted";
  ExpectUntouched(1);
}

// A sort that says it succeeded but lost a line: the re-sort must not put
// an index live that lacks a recipe.
TEST_F(FaultTest, ASortThatLosesALineLeavesTheIndexLive) {
  MakeDatabases();
  WriteParameters(Program::kOrdl);
  setenv("MM_FAKE_QSORT", "drop", 1);
  const CaseRun run = RunCase(Program::kOrdl);
  unsetenv("MM_FAKE_QSORT");
  EXPECT_EQ(run.outcome, Outcome::kErrorReport) << run.screen;
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(ReadCurrent(Folder(k) + "/INDEX.MME"),
              pristine_[k].at("INDEX.MME"))
        << Folder(k) << "'s live index was replaced by one missing a recipe";
  }
}

}  // namespace
}  // namespace reliability
