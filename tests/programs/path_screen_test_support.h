// What the path screen's tests share: whole RBRX runs over the title
// screen and a list of keys, a scratch folder that is drive X, and the
// lines of the parameter file they leave.
#ifndef TESTS_PROGRAMS_PATH_SCREEN_TEST_SUPPORT_H_
#define TESTS_PROGRAMS_PATH_SCREEN_TEST_SUPPORT_H_

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "catclean/rbrx_profile.h"
#include "dupfind/twnl_profile.h"
#include "shell/state.h"
#include "sorter/ordl_profile.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_fixtures.h"

namespace path_screen_testing {

using testing_support::CrLfLines;
using testing_support::Foreground;
using testing_support::kBackspace;
using testing_support::kDelete;
using testing_support::kDown;
using testing_support::kEnd;
using testing_support::kEnter;
using testing_support::kEsc;
using testing_support::kF1;
using testing_support::kF3;
using testing_support::kF5;
using testing_support::kF9;
using testing_support::kHome;
using testing_support::kInsert;
using testing_support::kPageDown;
using testing_support::kUp;
using testing_support::MakeDatabases;
using testing_support::ParameterFileText;
using testing_support::ProgramRun;
using testing_support::RowPart;
using testing_support::ScopedDrive;
using testing_support::ScratchDirectory;

inline const std::vector<std::string> kRbrxOptions = {"N", "Y", "N", "N",
                                                      "N", "Y", "N", "N"};
inline constexpr int kRbrxOutputLine = 8;  // 0-based line of the OutputPath
inline constexpr int kRbrxFirstEntry = 9;

inline constexpr char kRefusal[] =
    "You can not proceed until all path errors have been corrected!";

// A scratch directory with drive X mapped onto it.
struct Folder {
  ScratchDirectory dir;
  ScopedDrive drive{'X', dir.path()};
};

// Runs RBRX over the title screen and `keys`, then Esc; `check` runs
// before the Esc. Returns the lines of RBRX.PRM afterwards.
inline std::vector<std::string> RunRbrx(
    const Folder& folder, const std::vector<std::string>& keys,
    const std::function<void()>& check = {}) {
  ProgramRun run(catclean::RbrxProfile());
  run.Key(" ");
  for (const std::string& key : keys) run.Key(key);
  if (check) run.Check(check);
  run.Key(kEsc);
  EXPECT_TRUE(run.Run());
  return CrLfLines(folder.dir.Read("RBRX.PRM"));
}

inline std::vector<std::string> Entries(const std::vector<std::string>& lines) {
  return std::vector<std::string>(lines.begin() + kRbrxFirstEntry, lines.end());
}

inline std::vector<std::string> Padded(std::vector<std::string> entries) {
  entries.resize(90);
  return entries;
}

}  // namespace path_screen_testing

#endif  // TESTS_PROGRAMS_PATH_SCREEN_TEST_SUPPORT_H_
