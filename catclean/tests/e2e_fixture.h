// The database RBRX's end-to-end tests start from.
#ifndef CATCLEAN_TESTS_E2E_FIXTURE_H_
#define CATCLEAN_TESTS_E2E_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_run.h"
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

}  // namespace catclean_testing

#endif  // CATCLEAN_TESTS_E2E_FIXTURE_H_
