// The database RBRX's end-to-end tests start from.
#ifndef CATCLEAN_TESTS_E2E_FIXTURE_H_
#define CATCLEAN_TESTS_E2E_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_run.h"
#include "tests/support/text_files.h"
#include "tests/support/tmux_session.h"
#include "tools/database_generator.h"
#include "tools/record_layout.h"

namespace catclean_testing {

// 300 generated recipes in folder MM, the first given a category no table
// holds, so the picker is asked about it first. Sets `index` to the bytes
// of MM/INDEX.MME; a test failure when the generator fails.
inline void WriteMysteryDatabase(const testing_support::ScratchDirectory& dir,
                                 std::string* index) {
  dir.MakeDirectory("MM");
  tools::GeneratorOptions options;
  options.seed = 5;
  options.recipes = 300;
  std::string error;
  ASSERT_TRUE(tools::GenerateDatabase(dir.path() + "/MM", options, &error))
      << error;
  *index = dir.Read("MM/INDEX.MME");
  tools::PutField(index, tools::kRecordSize + tools::SlotOffset(1),
                  tools::kCategoryWidth, "Mystery");
  dir.Write("MM/INDEX.MME", *index);
}

// RBRX.PRM with `options` (the eight switches) for the database in MM.
inline void WriteParameters(const testing_support::ScratchDirectory& dir,
                            const std::string& options) {
  dir.Write("RBRX.PRM",
            testing_support::ParameterFileText(
                testing_support::SwitchOptions(options), ".\\", {".\\MM\\"}));
}

// Takes RBRX just started in `session` through the title and path screens
// to the parameter screen; a test failure when a screen does not come.
inline void ReachParameterScreen(testing_support::TmuxSession& session) {
  ASSERT_TRUE(session.WaitFor("Press any key to continue"))
      << session.Capture();
  session.SendKeys({"Space"});
  ASSERT_TRUE(session.WaitFor("<F5>")) << session.Capture();
  session.SendKeys({"F5"});
  ASSERT_TRUE(session.WaitFor("Zap categories")) << session.Capture();
}

}  // namespace catclean_testing

#endif  // CATCLEAN_TESTS_E2E_FIXTURE_H_
