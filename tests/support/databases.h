// Recipe databases for the tests, built through tools/record_layout, which
// writes records from the byte layout without the suite's own record code.
#ifndef TESTS_SUPPORT_DATABASES_H_
#define TESTS_SUPPORT_DATABASES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace testing_support {

struct TestRecipe {
  std::string title;
  std::vector<std::string> categories;
  int16_t status = 0;
};

// The header record the ORDL and TWNL tests put first.
std::string HeaderRecord();

// An INDEX.MME image: `header`, then one record per recipe. Recipe i takes
// its filler bytes from seed first_seed + i, so a record copied to the
// wrong place shows.
std::string IndexImage(const std::string& header,
                       const std::vector<TestRecipe>& recipes,
                       uint32_t first_seed);

// Writes `index` as folder/INDEX.MME ("" for the current directory) and
// returns it.
std::string WriteIndex(const ScratchDirectory& dir, const std::string& folder,
                       const std::string& index);

// The 634-byte records of an index file image (a partial one at the end
// is left out); [0] is the header.
std::vector<std::string> IndexRecords(const std::string& image);

}  // namespace testing_support

#endif  // TESTS_SUPPORT_DATABASES_H_
