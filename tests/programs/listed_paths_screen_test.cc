// The path screen started from a list of databases and an output folder
// given on the command line: it shows them in place of the saved paths,
// they can be edited as any other, and the run saves what was left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catclean/rbrx_profile.h"
#include "dupfind/twnl_profile.h"
#include "shell/listed_paths.h"
#include "tests/programs/batch_test_support.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_fixtures.h"

namespace shell {
namespace {

using batch_testing::CaughtStream;
using testing_support::CrLfLines;
using testing_support::MakeDatabases;
using testing_support::ParameterFileText;
using testing_support::ProgramRun;
using testing_support::ScopedDrive;
using testing_support::ScratchDirectory;

struct ScreenCase {
  const ProgramProfile& (*profile)();
  std::vector<std::string> options;
  int output_column;  // one blank after "Output from <name>:"
};

TEST(ListedPathsScreenTest, ThePathScreenStartsFromTheListAndSavesItsEdits) {
  const ScreenCase cases[] = {
      {catclean::RbrxProfile, {"N", "Y", "N", "N", "N", "Y", "N", "N"}, 26},
      {dupfind::TwnlProfile, {"N", "Y", "N", "N", "N", "N"}, 26},
  };
  for (const ScreenCase& c : cases) {
    const ProgramProfile& profile = c.profile();
    SCOPED_TRACE(std::string(profile.program_code));
    ScratchDirectory dir;
    ScopedDrive drive('X', dir.path());
    const std::vector<std::string> databases = MakeDatabases(dir, 12);
    dir.MakeDirectory("Out");
    // The saved paths, which the list stands in for.
    dir.Write(std::string(profile.parameter_file),
              ParameterFileText(c.options, ".\\", {databases[0]}));
    std::string list = "# eleven of them, in Linux and DOS form\n";
    for (int k = 1; k < 12; ++k) {
      list +=
          k % 2 ? databases[k] + "\n" : "D" + databases[k].substr(4, 2) + "\n";
    }
    dir.Write("dbs.txt", list);
    CaughtStream err;
    ASSERT_TRUE(PrepareListedPaths(profile, "dbs.txt", "Out", err.file()))
        << err.Text();

    ProgramRun run(profile);
    run.Key(" ");
    run.Check([&] {
      EXPECT_EQ(testing_support::RowPart(6, c.output_column, 4), "OUT\\");
      for (int r = 1; r <= 10; ++r) {
        const std::string text =
            r % 2 ? databases[r] : "D" + databases[r].substr(4, 2) + "\\";
        EXPECT_EQ(testing_support::RowPart(8 + r, 6, 17),
                  "Database File " + std::string(r < 10 ? " " : "") +
                      std::to_string(r) + ":");
        EXPECT_EQ(testing_support::RowPart(8 + r, 24, text.size()), text) << r;
      }
    });
    run.Key(testing_support::kPageDown);
    run.Check([&] {
      EXPECT_EQ(testing_support::RowPart(9, 24, 8), databases[11] + " ");
    });
    // Back, into the list, and the first listed database deleted.
    run.Key(testing_support::kPageUp)
        .Key(testing_support::kDown)
        .Key(testing_support::kDelete);
    run.Check([&] { EXPECT_EQ(testing_support::RowPart(9, 24, 4), "D03\\"); });
    run.Key(testing_support::kEsc);
    ASSERT_TRUE(run.Run());
    ForgetListedPaths();
    const std::vector<std::string> lines =
        CrLfLines(dir.Read(std::string(profile.parameter_file)));
    const size_t output_line = c.options.size();
    EXPECT_EQ(lines[output_line], "OUT\\");
    for (int k = 2; k < 12; ++k) {
      const std::string text =
          k % 2 ? databases[k] : "D" + databases[k].substr(4, 2) + "\\";
      EXPECT_EQ(lines[output_line + k - 1], text);
    }
    EXPECT_EQ(lines[output_line + 11], "");
  }
}

// A parameter file too short to read is replaced by the defaults and the
// program starts again: the list still stands in for the saved paths.
TEST(ListedPathsScreenTest, TheListOutlivesTheRestartAfterARecovery) {
  ScratchDirectory dir;
  ScopedDrive drive('X', dir.path());
  const std::vector<std::string> databases = MakeDatabases(dir, 2);
  dir.Write("RBRX.PRM", "N\r\nY\r\n");
  dir.Write("dbs.txt", databases[0] + "\n" + databases[1] + "\n");
  CaughtStream err;
  ASSERT_TRUE(
      PrepareListedPaths(catclean::RbrxProfile(), "dbs.txt", "", err.file()))
      << err.Text();
  ProgramRun run(catclean::RbrxProfile());
  run.Check([] {
    EXPECT_EQ(ProgramRun::TrimmedRow(1),
              "Sorry, there has been a problem with your configuration file");
  });
  run.Key(" ").Key(" ");
  run.Check([&] {
    EXPECT_EQ(testing_support::RowPart(9, 24, 7), databases[0]);
    EXPECT_EQ(testing_support::RowPart(10, 24, 7), databases[1]);
  });
  run.Key(testing_support::kEsc);
  ASSERT_TRUE(run.Run());
  ForgetListedPaths();
  const std::vector<std::string> lines = CrLfLines(dir.Read("RBRX.PRM"));
  EXPECT_EQ(lines[9], databases[0]);
  EXPECT_EQ(lines[10], databases[1]);
}

}  // namespace
}  // namespace shell
