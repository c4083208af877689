#include "titlework/outside_sort.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"
#include "shell/error_trap.h"
#include "shell/furniture.h"
#include "shell/profile.h"
#include "shell/program_end.h"
#include "shell/state.h"
#include "tests/support/program_run.h"

namespace titlework {
namespace {

namespace fs = std::filesystem;
using platform::RowText;

// The section the sort step's failures are reported in.
constexpr int kResortSection = 2900;

// ORDL and TWNL as far as the sort step reads their profiles: the names
// and the sections (nothing of the programs is linked).
const shell::ProgramProfile& TestProfile(std::string_view code) {
  static const auto make = [](std::string_view program_code,
                              std::string_view long_name) {
    shell::ProgramProfile p{};
    p.program_code = program_code;
    p.long_name = long_name;
    p.version_text = "1.60";
    p.sections.check_path = 1600;
    p.sections.plain_header = 3500;
    p.sections.error_trap = 4900;
    p.sections.elapsed_time_exit = 5000;
    return p;
  };
  static const shell::ProgramProfile ordl = make("ORDL", "Ordelle");
  static const shell::ProgramProfile twnl = make("TWNL", "Twinlo");
  return code == "TWNL" ? twnl : ordl;
}

// A fresh shell state for the program `code` with the error trap in place
// and a blank screen; `section` is in force as the processing would set it.
void StartProgram(std::string_view code, int section) {
  shell::ResetState(TestProfile(code));
  shell::BuildErrorMessageTable();
  shell::InstallErrorTrap();
  shell::State().current_section = section;
  platform::TheScreen() = platform::Screen{};
}

// QSORT is looked for beside the running program before the PATH, so the
// sort step is tried in a copy of this test program, started in a scratch
// folder with the QSORT of each case beside it. The copy sees this variable
// and, instead of running tests, runs the sort step once and leaves its
// screen in screen.txt.
constexpr char kChildVariable[] = "MMDB_OUTSIDE_SORT_CHILD";

class SortStepChild : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* program = getenv(kChildVariable);
    if (!program) return;
    StartProgram(program, kResortSection);
    int status = 0;
    try {
      RunOutsideSort(1234);
    } catch (const shell::ProgramEnd&) {
      status = 3;
    }
    std::ofstream screen("screen.txt", std::ios::binary);
    for (int row = 1; row <= platform::kRows; ++row) {
      screen << RowText(row) << "\n";
    }
    screen.close();
    _exit(status);
  }
};
[[maybe_unused]] ::testing::Environment* const sort_step_child =
    ::testing::AddGlobalTestEnvironment(new SortStepChild);

const std::string kWorkLines = "SOUP      \r\nAPPLE PIE \r\nBREAD     \r\n";

class OutsideSortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(scratch_.path() + "/bin");
    fs::create_directories(scratch_.path() + "/path");
    scratch_.MakeDirectory("work");
    fs::copy_file("/proc/self/exe", scratch_.path() + "/bin/mmdb_tests");
  }

  // A QSORT script in `folder` (bin: beside the program; path: on PATH).
  void Qsort(const std::string& folder, const std::string& body) {
    std::string file = scratch_.path() + "/" + folder + "/QSORT";
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(file, fs::perms::owner_all);
  }

  // Runs the sort step of `program` in work/, returns its exit status
  // (3 after the error report).
  int RunSortStep(const std::string& program) {
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir((scratch_.path() + "/work").c_str()) != 0) _exit(10);
      setenv(kChildVariable, program.c_str(), 1);
      setenv("PATH", (scratch_.path() + "/path:/usr/bin:/bin").c_str(), 1);
      if (!freopen("/dev/null", "w", stdout)) _exit(12);
      std::string self = scratch_.path() + "/bin/mmdb_tests";
      // A filter that names a test, so the copy sets up its environment.
      execl(self.c_str(), "mmdb_tests", "--gtest_filter=OutsideSortTest.*",
            static_cast<char*>(nullptr));
      _exit(11);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Screen(int row) {
    std::string text = scratch_.Read("work/screen.txt");
    size_t at = 81 * static_cast<size_t>(row - 1);
    return at < text.size() ? text.substr(at, 80) : "";
  }

  testing_support::ScratchDirectory scratch_;
};

TEST_F(OutsideSortTest, AFailedSortEndsInTheErrorReportWithNoSortedFile) {
  struct Case {
    std::string name;
    std::string beside;  // QSORT beside the program ("" for none)
    std::string on_path;
    std::string detail;                  // row 12: what failed and why
    std::vector<std::string> more = {};  // the rows it wraps onto
  } cases[] = {
      {"exits 2, no output", "echo 'QSORT: no room' >&2; exit 2", "",
       "QSORT: no room"},
      {"exits 0, no output", "exit 0", "",
       "TMP001.SRT: QSORT did not write it"},
      {"exits 1, half an output", "echo 'SOUP' > \"$2\"; exit 1", "",
       "QSORT: ended with status 1"},
      {"killed", "kill -9 $$", "", "QSORT: ended with status 137"},
      {"the one beside the program wins", "exit 4", "cp \"$1\" \"$2\"",
       "QSORT: ended with status 4"},
      {"no QSORT anywhere", "", "", "QSORT: program not found"},
      {"a long complaint wraps onto the rows below",
       "echo \"QSORT: $(printf '%0100d' 0)\" >&2; exit 1",
       "",
       "QSORT:",
       {std::string(80, '0'), std::string(20, '0')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(scratch_.path() + "/bin/QSORT");
    fs::remove(scratch_.path() + "/path/QSORT");
    if (!c.beside.empty()) Qsort("bin", c.beside);
    if (!c.on_path.empty()) Qsort("path", c.on_path);
    scratch_.Write("work/TMP001.TXT", kWorkLines);
    scratch_.Write("work/TMP001.SRT",
                   "SORTED LINES OF AN EARLIER DATABASE\r\n");

    EXPECT_EQ(RunSortStep("ORDL"), 3);
    EXPECT_EQ(Screen(5).substr(0, 45),
              "An error has occured:  53 ,in section:  2900 ");
    EXPECT_EQ(Screen(7).substr(0, 40),
              shell::Fit("The error reported was: \"File not found\"", 40));
    EXPECT_EQ(Screen(10).substr(0, 24), "ORDL has been active for");
    EXPECT_EQ(Screen(12), shell::Fit(c.detail, 80));
    for (size_t i = 0; i <= c.more.size(); ++i) {
      EXPECT_EQ(Screen(13 + static_cast<int>(i)),
                shell::Fit(i < c.more.size() ? c.more[i] : "", 80));
    }
    EXPECT_EQ(Screen(11), std::string(80, ' '));
    EXPECT_FALSE(scratch_.Exists("work/TMP001.SRT"));
    EXPECT_FALSE(scratch_.Exists("work/TMP001.TXT"));
  }
}

TEST_F(OutsideSortTest, ASortThatWorksLeavesOnlyTheSortedFile) {
  struct Case {
    std::string folder;
  } cases[] = {{"bin"}, {"path"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("QSORT in " + c.folder);
    fs::remove(scratch_.path() + "/bin/QSORT");
    fs::remove(scratch_.path() + "/path/QSORT");
    // Checks it was called as QSORT TMP001.TXT TMP001.SRT in the current
    // folder, then sorts whole lines by byte value.
    Qsort(c.folder,
          "[ $# = 2 ] && [ \"$1\" = TMP001.TXT ] && [ \"$2\" = TMP001.SRT ] "
          "|| exit 9\n"
          "[ -f TMP001.TXT ] || exit 8\n"
          "LC_ALL=C sort \"$1\" > \"$2\"");
    scratch_.Write("work/TMP001.TXT", kWorkLines);
    scratch_.Write("work/TMP001.SRT",
                   "SORTED LINES OF AN EARLIER DATABASE\r\n");

    EXPECT_EQ(RunSortStep("TWNL"), 0);
    EXPECT_EQ(scratch_.Read("work/TMP001.SRT"),
              "APPLE PIE \r\nBREAD     \r\nSOUP      \r\n");
    EXPECT_FALSE(scratch_.Exists("work/TMP001.TXT"));
    for (int row = 2; row <= 22; ++row) {
      EXPECT_EQ(Screen(row), std::string(80, ' ')) << "the plain header";
    }
  }
}

TEST(SortingScreenTest, NamesTheCountAndTheProgram) {
  struct Case {
    std::string program;
    std::string authors_line;
  } cases[] = {
      {"ORDL",
       "authors of Ordelle have attempted to come up with an "
       "algorythm which is "},
      {"TWNL",
       "authors of Twinlo have attempted to come up with an "
       "algorythm which is "},
  };
  for (const Case& c : cases) {
    StartProgram(c.program, kResortSection);
    ShowSortingScreen(1234567);
    EXPECT_EQ(RowText(4), std::string(80, ' '));
    EXPECT_EQ(RowText(5),
              shell::Fit("Sorting 1,234,567 titles in the work file...", 80));
    EXPECT_EQ(RowText(17),
              shell::Fit("Please note that the above sort program is "
                         "shareware. If you continue to ",
                         80));
    EXPECT_EQ(RowText(18),
              shell::Fit("use it please consider registering the sort "
                         "program with the author. The ",
                         80));
    EXPECT_EQ(RowText(19), shell::Fit(c.authors_line, 80));
    EXPECT_EQ(RowText(20),
              shell::Fit("acceptable, but ours takes 50 times longer to "
                         "process!",
                         80));
  }
}

}  // namespace
}  // namespace titlework
