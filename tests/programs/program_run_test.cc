// The harness itself: a scripted check the program ends before must not
// pass as if it had looked at the screen.
#include "tests/support/program_run.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "sorter/ordl_profile.h"

namespace {

using testing_support::kEsc;
using testing_support::ProgramRun;
using testing_support::ScratchDirectory;

// Esc on the title screen ends the program: nothing waits after it.
void RunEndingBeforeACheck(bool optional) {
  ScratchDirectory dir;
  ProgramRun run(sorter::OrdlProfile());
  run.Key(kEsc);
  if (optional) {
    run.CheckIfReached([] { ADD_FAILURE() << "never reached"; });
  } else {
    run.Check([] {});
  }
  run.Run();
}

TEST(ProgramRunTest, ACheckTheProgramEndsBeforeFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(RunEndingBeforeACheck(false),
                          "the program ended before check");
}

TEST(ProgramRunTest, AnOptionalCheckMayStayUnreached) {
  RunEndingBeforeACheck(true);
}

}  // namespace
