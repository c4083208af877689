// What the tests of TWNL's processing steps share: a fresh program state
// with the six options and the error trap connected, and lines of the
// sorted work file.
#ifndef DUPFIND_TESTS_DUPFIND_TEST_SUPPORT_H_
#define DUPFIND_TESTS_DUPFIND_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "dupfind/twnl_counts.h"
#include "dupfind/twnl_profile.h"
#include "mmdb/work_file_line.h"
#include "platform/screen.h"
#include "shell/error_trap.h"
#include "shell/profile.h"
#include "shell/state.h"
#include "tests/support/program_state.h"

namespace dupfind_testing {

// A fresh state whose six options read `options` ("NYNNNN" are the
// defaults), with the output in the current directory.
inline void StartStep(std::string_view options) {
  testing_support::StartProgramState(dupfind::TwnlProfile(), options);
  dupfind::Counts() = dupfind::TwnlCounts{};
}

// The option lines DUPES.TXT and TITLES.TXT begin with, every option N.
inline const std::string kOptionsOffEcho =
    "      Ignore special characters such as !@#$%^&*() ? : <N>\r\n"
    "\r\n"
    "      Ignore numerics such as 0123456789 ?           : <N>\r\n"
    "\r\n"
    "      Include subset matches which start the same ?  : <N>\r\n"
    "\r\n"
    "      Include recipes flagged for deletion ?         : <N>\r\n";

// The head of DUPES.TXT for the exact method with every option N, up to
// its first group.
inline const std::string kDupesHead =
    "Potential duplicate Meal-Master (tm) 8.0x recipes found using the "
    "exact method\r\n"
    "\r\n" +
    kOptionsOffEcho +
    "\r\n\r\n\r\n"
    "Recipe Title" +
    std::string(49, ' ') + "Number Database\r\n" + "------------" +
    std::string(49, ' ') + "------ --------\r\n";

// A line of the sorted work file.
struct Line {
  std::string key;
  std::string title;
  long number;
  std::string directory;
  std::string Text() const {
    return mmdb::WorkFileLine(key, title, number, directory);
  }
};

// A line whose title is its key in its own case, from C:\MM\.
inline Line Titled(std::string key, std::string title, long number = 1) {
  return {std::move(key), std::move(title), number, "C:\\MM\\"};
}

// A parameterised case named by its `name`.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& case_info) {
  return case_info.param.name;
}

}  // namespace dupfind_testing

#endif  // DUPFIND_TESTS_DUPFIND_TEST_SUPPORT_H_
