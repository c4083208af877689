// Failures inside the processing steps end in the error report, naming the
// section of the step that was running.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "dupfind/find_duplicates.h"
#include "dupfind/tests/dupfind_test_support.h"
#include "dupfind/titles_list.h"
#include "dupfind/work_file.h"
#include "platform/screen.h"
#include "shell/furniture.h"
#include "shell/program_end.h"
#include "shell/state.h"
#include "tests/support/program_run.h"

namespace {

struct FailureCase {
  const char* name;
  void (*step)();
  int section;
  const char* unwritten;  // the report the step must not leave behind
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class StepFailureTest : public testing::TestWithParam<FailureCase> {};

// Every step here finds its input missing: the listed database has no
// INDEX.MME, or there is no sorted work file.
TEST_P(StepFailureTest, EndsInTheErrorReportOfItsSection) {
  const FailureCase& c = GetParam();
  testing_support::ScratchDirectory dir;
  dupfind_testing::StartStep("YYNNNN");
  dir.MakeDirectory("EMPTY");
  shell::State().path_grid[1][1] = ".\\EMPTY\\";
  EXPECT_THROW(c.step(), shell::ProgramEnd);
  EXPECT_EQ(platform::RowText(5).substr(0, 45),
            "An error has occured:  53 ,in section:  " +
                std::to_string(c.section) + " ");
  EXPECT_EQ(platform::RowText(7).substr(0, 40),
            shell::Fit("The error reported was: \"File not found\"", 40));
  EXPECT_FALSE(dir.Exists(c.unwritten));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StepFailureTest,
    testing::Values(FailureCase{"WorkFile", dupfind::BuildWorkFile, 2700,
                                "TMP001.SRT"},
                    FailureCase{"DuplicatePass", dupfind::FindDuplicates, 3000,
                                "DUPES.TXT"},
                    FailureCase{"TitlesList", dupfind::WriteTitlesList, 2900,
                                "TITLES.TXT"}),
    [](const testing::TestParamInfo<FailureCase>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
