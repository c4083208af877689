/*
 * Checks the layout of one recipe line: the title padded to 61 columns, the number right-aligned
 * in six, a space, then the directory from column 69. One test body runs for each case in the
 * table, always with the same directory.
 */
#include "catclean/report_lines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace catclean {
namespace {

struct RecipeLineCase {
  const char* name;
  std::string title;
  int32_t number;
  std::string expected;
};

// GoogleTest calls this to show a failing case by its name instead of its raw bytes.
void PrintTo(const RecipeLineCase& c, std::ostream* os) { *os << c.name; }

class RecipeLineTest : public ::testing::TestWithParam<RecipeLineCase> {};

TEST_P(RecipeLineTest, TitleNumberAndDirectoryInTheirColumns) {
  const RecipeLineCase& c = GetParam();
  // Old text in the buffer shows that the line is replaced, not appended to.
  std::string line = "left from the recipe before";
  BuildRecipeLine(c.title, c.number, "C:\\MM\\", &line);
  EXPECT_EQ(line, c.expected);
}

// 57 spaces, which bring the four letters of "Cake" to 61 columns; a title of another length needs
// its own padding.
const std::string kPad61 = std::string(61 - 4, ' ');
const std::string kTitle60(60, 'T');

INSTANTIATE_TEST_SUITE_P(
    Numbers, RecipeLineTest,
    ::testing::Values(
        RecipeLineCase{"One", "Cake", 1, "Cake" + kPad61 + "     1 C:\\MM\\"},
        RecipeLineCase{"Thousands", "Cake", 1234,
                       "Cake" + kPad61 + " 1,234 C:\\MM\\"},
        RecipeLineCase{"LongestTitle", kTitle60, 99999,
                       kTitle60 + " 99,999 C:\\MM\\"},
        // Too wide for the picture: printed whole after "%", and the tab to
        // column 69, already passed, goes on in the next line.
        RecipeLineCase{"Overflow", "Cake", 100000,
                       "Cake" + kPad61 + "%100,000\r\n" + std::string(68, ' ') +
                           "C:\\MM\\"},
        RecipeLineCase{"Millions", "Cake", 1234567,
                       "Cake" + kPad61 + "%1,234,567\r\n" +
                           std::string(68, ' ') + "C:\\MM\\"}),
    [](const ::testing::TestParamInfo<RecipeLineCase>& case_info) {
      return std::string(case_info.param.name);
    });

}  // namespace
}  // namespace catclean
