// What the tests of TWNL's processing steps share: a fresh program state
// with the six options and the error trap connected.
#ifndef DUPFIND_TESTS_DUPFIND_TEST_SUPPORT_H_
#define DUPFIND_TESTS_DUPFIND_TEST_SUPPORT_H_

#include <string>
#include <string_view>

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

}  // namespace dupfind_testing

#endif  // DUPFIND_TESTS_DUPFIND_TEST_SUPPORT_H_
