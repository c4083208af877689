// mm-ptydrive, the benchmarks' driver: a whole run of a real program gets
// through with figures that make sense, and every way a run can fail makes
// it exit 1 with the reason, never print figures that look like a run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/shell_quote.h"
#include "tests/support/text_files.h"
#include "tests/support/tmux_session.h"
#include "tools/database_generator.h"

namespace {

using testing_support::BinDir;
using testing_support::ParameterFileText;
using testing_support::Quote;
using testing_support::ScratchDirectory;

struct Outcome {
  int exit_status = -1;
  std::string out;
  std::string err;
};

// mm-ptydrive with `arguments`, run from the scratch folder `dir`.
Outcome RunDriver(const ScratchDirectory& dir,
                  const std::vector<std::string>& arguments) {
  std::string command = Quote(BinDir() + "/mm-ptydrive");
  for (const std::string& word : arguments) command += " " + Quote(word);
  command += " >driver.out 2>driver.err";
  Outcome outcome;
  const int status = std::system(command.c_str());
  if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  outcome.out = dir.Read("driver.out");
  outcome.err = dir.Read("driver.err");
  return outcome;
}

// The number after "key": in the JSON figures; -1 when it is missing.
double Figure(const std::string& json, const std::string& key) {
  const std::string field = "\"" + key + "\": ";
  const size_t at = json.find(field);
  if (at == std::string::npos) return -1;
  return std::strtod(json.c_str() + at + field.size(), nullptr);
}

struct RunCase {
  const char* name;
  const char* program;
  std::vector<std::string> options;
  bool nopaint;
  // On the final screen: the end line when painting, else the parameter
  // screen the Enter was typed on.
  const char* final_text;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class PtyDriveRunTest : public testing::TestWithParam<RunCase> {};

TEST_P(PtyDriveRunTest, AWholeRunGetsThroughWithItsFigures) {
  const RunCase& c = GetParam();
  ScratchDirectory dir;
  tools::GeneratorOptions generator;
  generator.seed = 3;
  generator.recipes = 200;
  std::filesystem::create_directories("DB01");
  std::string error;
  ASSERT_TRUE(tools::GenerateDatabase("DB01", generator, &error)) << error;
  dir.Write(std::string(c.program) + ".PRM",
            ParameterFileText(c.options, ".\\", {"DB01\\"}));

  std::vector<std::string> arguments;
  if (c.nopaint) arguments.push_back("--nopaint");
  arguments.push_back(dir.path());
  arguments.push_back(BinDir() + "/" + c.program);
  const Outcome run = RunDriver(dir, arguments);

  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Figure(run.out, "status"), 0) << run.out;
  EXPECT_GT(Figure(run.out, "processing"), 0) << run.out;
  EXPECT_GT(Figure(run.out, "screens"), 0) << run.out;
  EXPECT_GE(Figure(run.out, "wall"),
            Figure(run.out, "screens") + Figure(run.out, "processing") - 1e-5)
      << run.out;
  EXPECT_GT(Figure(run.out, "processing_bytes"), 0) << run.out;
  EXPECT_GT(Figure(run.out, "bytes"), Figure(run.out, "processing_bytes"))
      << run.out;
  EXPECT_GT(Figure(run.out, "own_peak_kib"), 0) << run.out;
  EXPECT_GT(Figure(run.out, "maxrss_kib"), 0) << run.out;
  EXPECT_NE(run.out.find(c.final_text), std::string::npos) << run.out;
  if (c.nopaint) {
    EXPECT_EQ(run.out.find("has been active for"), std::string::npos)
        << run.out;
  }
  EXPECT_EQ(run.out.back(), '\n');
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line of JSON";
}

INSTANTIATE_TEST_SUITE_P(
    Programs, PtyDriveRunTest,
    testing::Values(RunCase{"RbrxPainting",
                            "RBRX",
                            {"N", "Y", "Y", "N", "Y", "Y", "Y", "Y"},
                            false,
                            "has been active for"},
                    RunCase{"TwnlNotPainting",
                            "TWNL",
                            {"Y", "Y", "N", "N", "Y", "Y"},
                            true,
                            "Please fill in the following parameters"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A stand-in that shows the three screens and takes their keys, then ends
// as `ending` says. What `before_run` says is done before the run's first
// output, which is what the driver may answer at once.
std::vector<std::string> ThreeScreens(const std::string& ending,
                                      const std::string& before_run = "") {
  return {"/bin/sh", "-c",
          "stty raw -echo; printf 'Press any key\\r\\n'; head -c1 >/dev/null; "
          "printf 'Please enter the paths\\r\\n'; head -c5 >/dev/null; "
          "printf 'Please fill in the following parameters\\r\\n'; "
          "head -c1 >/dev/null; " +
              before_run + "printf 'working\\r\\n'; " + ending};
}

// Exits 24 when the terminal is resized within a second of the run's first
// output, else 25. The trap is set before that output, or a resize that
// came at once would find none and go unseen.
std::vector<std::string> ExitOnResize() {
  return ThreeScreens("sleep 1 & wait; exit 25",
                      "trap 'kill $! 2>/dev/null; exit 24' WINCH; ");
}

struct FailureCase {
  const char* name;
  std::vector<std::string> options;
  std::vector<std::string> command;
  const char* reason;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class PtyDriveFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(PtyDriveFailureTest, ARunThatFailsGivesTheReasonAndNoFigures) {
  const FailureCase& c = GetParam();
  ScratchDirectory dir;
  std::vector<std::string> arguments = c.options;
  arguments.push_back(dir.path());
  arguments.insert(arguments.end(), c.command.begin(), c.command.end());
  const Outcome run = RunDriver(dir, arguments);
  EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("; screen:\n"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Endings, PtyDriveFailureTest,
    testing::Values(
        FailureCase{
            "EndsAtOnce", {}, {"/bin/true"}, "ended before the run started"},
        FailureCase{"CannotStart",
                    {},
                    {"./no-such-program"},
                    "cannot start ./no-such-program: No such file"},
        FailureCase{"ScreenNeverShows",
                    {"--screen-timeout", "0.5"},
                    {"/bin/sleep", "60"},
                    "no 'Press any key' after 0.5 s"},
        FailureCase{"RunNeverEnds",
                    {"--timeout", "1"},
                    ThreeScreens("exec sleep 60"),
                    "still running after 1 s"},
        FailureCase{
            "ExitStatusNotZero", {}, ThreeScreens("exit 3"), "exit status 3"},
        // The status tells whether the terminal shrank under the run.
        FailureCase{"NopaintShrinksTheTerminal",
                    {"--nopaint"},
                    ExitOnResize(),
                    "exit status 24"},
        FailureCase{
            "PaintingKeepsTheTerminal", {}, ExitOnResize(), "exit status 25"},
        FailureCase{"NoEndLine",
                    {},
                    ThreeScreens("exit 0"),
                    "no 'has been active for' at the end"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
