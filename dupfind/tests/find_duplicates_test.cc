// The duplicate pass over small sorted work files: which lines form groups,
// what DUPES.TXT holds and what the pass counts.
#include "dupfind/find_duplicates.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dupfind/tests/dupfind_test_support.h"
#include "dupfind/twnl_counts.h"
#include "mmdb/work_file_line.h"
#include "platform/screen.h"
#include "tests/support/program_run.h"
#include "tests/support/text_files.h"
#include "titlework/outside_sort.h"

namespace {

using dupfind_testing::CaseName;
using dupfind_testing::kDupesHead;
using dupfind_testing::Line;
using dupfind_testing::StartStep;
using dupfind_testing::Titled;
using testing_support::CrLfLines;
using testing_support::CrLfText;
using testing_support::ScratchDirectory;

// Keeps the order it is given and sorts nothing, so a case must list its lines in the order the
// sorted work file would have.
std::vector<std::string> Texts(const std::vector<Line>& lines) {
  std::vector<std::string> texts;
  for (const Line& line : lines) texts.push_back(line.Text());
  return texts;
}

// Counted from kDupesHead: the headline, a blank line, four option lines with three blank lines
// between them, three more blank lines, the column titles and their rule, so 1 + 1 + 7 + 3 + 2 =
// 14. If the head gains or loses a line, this number must follow.
constexpr int kHeadLines = 14;

// Runs the pass over `lines` as the sorted work file and gives back the
// lines of DUPES.TXT after its head.
std::vector<std::string> RunPass(const ScratchDirectory& dir,
                                 const char* options,
                                 const std::vector<Line>& lines) {
  // Must come before titles_gathered is set, because StartStep puts a fresh TwnlCounts in place
  // and would wipe the figure.
  StartStep(options);
  // The pass shows its percentages as shares of this figure, so it is set to the number of lines
  // written.
  dupfind::Counts().titles_gathered = static_cast<int32_t>(lines.size());
  dir.Write(titlework::kSortedWorkFile, CrLfText(Texts(lines)));
  dupfind::FindDuplicates();
  std::vector<std::string> report = CrLfLines(dir.Read("DUPES.TXT"));
  // Without this check a short report would put begin() + kHeadLines past the end. ADD_FAILURE
  // records the failure and lets the function go on to return a value, which a fatal ASSERT could
  // not do here.
  if (report.size() < kHeadLines) {
    ADD_FAILURE() << "report shorter than its head";
    return {};
  }
  return {report.begin() + kHeadLines, report.end()};
}

// Compares the whole file byte for byte, head and line ends included, where the grouping cases
// look only at what follows the head. BREAD has no partner: it is absent from the report but still
// counts as a title read.
TEST(DuplicateReportTest, HeadGroupAndLastLineAreLaidOutByColumn) {
  ScratchDirectory dir;
  std::vector<std::string> report;
  StartStep("NYNNNN");
  dupfind::Counts().titles_gathered = 3;
  dir.Write(titlework::kSortedWorkFile,
            CrLfText(Texts({{"APPLE PIE", "Apple Pie", 12, "C:\\MM\\"},
                            {"APPLE PIE", "apple pie", 1234, "D:\\OLD\\"},
                            {"BREAD", "Bread", 5, "C:\\MM\\"}})));
  dupfind::FindDuplicates();
  // Both titles are 9 characters long, so 9 + 50 + 2 puts the number at column 61, right-aligned
  // in six places, and the directory at column 68. These are the columns where "Number" and
  // "Database" stand in the head.
  const std::string pad50(50, ' ');
  EXPECT_EQ(dir.Read("DUPES.TXT"),
            kDupesHead + "Apple Pie" + pad50 + "  " + "    12 " +
                "C:\\MM\\\r\n" + "apple pie" + pad50 + "  " + " 1,234 " +
                "D:\\OLD\\\r\n" + " \r\n" + "1 potential duplicates found\r\n");
  EXPECT_EQ(dupfind::Counts().titles_read, 3);
  EXPECT_EQ(dupfind::Counts().duplicates_found, 1);
}

// The screen keeps what the last refresh at the top of the loop showed:
// here the third pass, after one group, when Cake has just become the head.
TEST(DuplicatePassScreenTest, ShowsTheHeadAndTheCountsOfTheLastRefresh) {
  ScratchDirectory dir;
  // Apple is the head at the first refresh with 1 title read, Bread at the second with 2. The
  // second Bread and Cake are then read, the group closes with 1 duplicate, and the third refresh
  // shows Cake with 4 titles read. Donut is read after that and no refresh follows, so the screen
  // stays one title behind the file.
  RunPass(dir, "NYNNNN",
          {Titled("APPLE", "Apple"), Titled("BREAD", "Bread"),
           Titled("BREAD", "Bread"), Titled("CAKE", "Cake"),
           Titled("DONUT", "Donut")});
  const std::string bar = "\xBA";
  const std::string inside12(12, ' ');
  EXPECT_EQ(platform::RowText(6).substr(0, 20), "Finding duplicates: ");
  EXPECT_EQ(platform::RowText(9).substr(0, 16), "\xC9Recipe Titles:\xCD");
  EXPECT_EQ(platform::RowText(9).substr(79), "\xBB");
  EXPECT_EQ(platform::RowText(13).substr(0, 2), "\xC8\xCD");
  EXPECT_EQ(platform::RowText(15).substr(0, 13), "\xC9Statistics:\xCD");
  EXPECT_EQ(platform::RowText(21).substr(78), "\xCD\xBC");
  // Cake stands in both rows because the line that ended the Bread group was the last one read and
  // is now also the head.
  for (int row : {10, 12}) {
    EXPECT_EQ(platform::RowText(row),
              bar + inside12 + "Cake" + std::string(62, ' ') + bar)
        << "row " << row;
  }
  EXPECT_EQ(platform::RowText(16).substr(0, 50),
            bar + inside12 + "               Titles read:         4");
  // 4 of the 5 gathered titles.
  EXPECT_EQ(platform::RowText(17).substr(0, 51),
            bar + inside12 + "                          :     80.00%");
  EXPECT_EQ(platform::RowText(19).substr(0, 50),
            bar + inside12 + "Potential duplicates found:         1");
  // 1 duplicate out of the 5 gathered titles; measured against the 4 read so far it would be
  // 25.00%.
  EXPECT_EQ(platform::RowText(20).substr(0, 51),
            bar + inside12 + "                          :     20.00%");
  EXPECT_EQ(platform::RowText(20).substr(79), bar);
}

// With two lines the only refresh comes before Bread is read, so row 12 has nothing to show yet
// and the count stands at 1 of 2, or 50.00%.
TEST(DuplicatePassScreenTest, BeforeTheFirstComparisonTheNextTitleIsEmpty) {
  ScratchDirectory dir;
  RunPass(dir, "NYNNNN", {Titled("APPLE", "Apple"), Titled("BREAD", "Bread")});
  EXPECT_EQ(platform::RowText(10).substr(13, 6), "Apple ");
  EXPECT_EQ(platform::RowText(12).substr(1, 78), std::string(78, ' '));
  EXPECT_EQ(platform::RowText(16).substr(41, 9), "        1");
  EXPECT_EQ(platform::RowText(17).substr(41, 10), "    50.00%");
}

// The method is "inexact" as soon as option 3, 4 or 5 is Y. Option 6 alone leaves it "exact",
// which the NYNNNY case pins down.
struct HeadlineCase {
  const char* options;
  const char* method;
  const char* echoed;  // the values of options 3 to 6 as the head shows them
};

// GoogleTest finds this by the type's namespace and uses it to print the parameter.
void PrintTo(const HeadlineCase& c, std::ostream* os) {
  *os << "options " << c.options;
}

class DuplicateHeadlineTest : public testing::TestWithParam<HeadlineCase> {};

// Calls the pass directly, since RunPass cuts off the very head this test reads.
TEST_P(DuplicateHeadlineTest, NamesTheMethodAndEchoesTheOptions) {
  const HeadlineCase& c = GetParam();
  ScratchDirectory dir;
  StartStep(c.options);
  dupfind::Counts().titles_gathered = 1;
  dir.Write(titlework::kSortedWorkFile,
            CrLfText(Texts({Titled("SOUP", "Soup")})));
  dupfind::FindDuplicates();
  std::vector<std::string> report = CrLfLines(dir.Read("DUPES.TXT"));
  // A single title forms no group, so only the closing count line follows the head.
  ASSERT_EQ(report.size(), kHeadLines + 1u);
  EXPECT_EQ(report[0],
            std::string("Potential duplicate Meal-Master (tm) 8.0x recipes "
                        "found using the ") +
                c.method);
  std::string echoed;
  // The options stand on every second line with blank lines between, and each value starts at
  // column 55, just after the colon and its space.
  for (int line : {2, 4, 6, 8}) echoed += report[line].substr(55);
  EXPECT_EQ(echoed, c.echoed);
}

INSTANTIATE_TEST_SUITE_P(
    Options, DuplicateHeadlineTest,
    testing::Values(HeadlineCase{"NYNNNN", "exact method", "<N><N><N><N>"},
                    HeadlineCase{"NYNNNY", "exact method", "<N><N><N><Y>"},
                    HeadlineCase{"NYYNNN", "inexact method", "<Y><N><N><N>"},
                    HeadlineCase{"NYNYNN", "inexact method", "<N><Y><N><N>"},
                    HeadlineCase{"NYNNYN", "inexact method", "<N><N><Y><N>"}),
    [](const testing::TestParamInfo<HeadlineCase>& case_info) {
      // Test names must be unique and made of letters and digits; the option strings are both, so
      // they serve as names.
      return std::string("Options") + case_info.param.options;
    });

// Lines that belong to no group are expected to be missing from the report. The name becomes part
// of the test's name, so it must be unique and hold no spaces.
struct GroupCase {
  const char* name;
  const char* options;
  std::vector<Line> lines;
  // The groups expected, each as indexes into `lines`.
  std::vector<std::vector<int>> groups;
};

void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class GroupingTest : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupingTest, WritesTheGroupsAndCounts) {
  const GroupCase& c = GetParam();
  ScratchDirectory dir;
  std::vector<std::string> body = RunPass(dir, c.options, c.lines);

  std::vector<std::string> expected;
  int duplicates = 0;
  for (const std::vector<int>& group : c.groups) {
    for (int index : group) {
      // The expected line comes from mmdb::EntryLine, so these cases check which lines are
      // grouped; the columns themselves are spelled out in DuplicateReportTest.
      expected.push_back(mmdb::EntryLine(c.lines[index].Text()));
    }
    // Each group ends with a line holding one space, the last group included.
    expected.push_back(" ");
    // The head of a group is not a duplicate: a group of four adds 3.
    duplicates += static_cast<int>(group.size()) - 1;
  }
  expected.push_back(std::to_string(duplicates) +
                     " potential duplicates found");
  EXPECT_EQ(body, expected);
  EXPECT_EQ(dupfind::Counts().duplicates_found, duplicates);
  EXPECT_EQ(dupfind::Counts().titles_read, static_cast<int>(c.lines.size()));
}

// The first four keys all begin with BAKED BEANS, so they form one group when subsets count and
// none when only equal keys do. BAKED POTATO shares just the first word and stays out either way.
const std::vector<Line> kBakedBeans = {
    Titled("BAKED BEANS", "Baked Beans", 1),
    Titled("BAKED BEANS 2", "Baked Beans 2", 2),
    Titled("BAKED BEANS II", "Baked Beans II", 3),
    Titled("BAKED BEANS WITH BACON", "Baked Beans with Bacon", 4),
    Titled("BAKED POTATO", "Baked Potato", 5),
};

// The key of an empty title. Two such keys are equal and form a group, yet with subsets on they
// must not match a line that has a title.
const std::string kBlankKey(60, ' ');

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupingTest,
    testing::Values(
        GroupCase{
            "BakedBeansWithSubsets", "NYNNYN", kBakedBeans, {{0, 1, 2, 3}}},
        GroupCase{"BakedBeansExactOnly", "NYNNNN", kBakedBeans, {}},
        GroupCase{"ThreeEqualKeys",
                  "NYNNNN",
                  {Titled("STEW", "Stew", 1), Titled("STEW", "stew", 2),
                   Titled("STEW", "STEW", 3)},
                  {{0, 1, 2}}},
        // PIE CRUST and PIE PLATE both hold PIE but not each other: the
        // head stays PIE for the whole group.
        GroupCase{"ChainEveryLineMeetsTheHead",
                  "NYNNYN",
                  {Titled("PIE", "Pie"), Titled("PIE CRUST", "Pie Crust"),
                   Titled("PIE PLATE", "Pie Plate")},
                  {{0, 1, 2}}},
        // SOUP is in the line of BEAN SOUP but not in that of BEAN: the
        // group ends and SOUP heads the next one.
        GroupCase{
            "ChainOnlyNeighboursMeet",
            "NYNNYN",
            {Titled("BEAN", "Bean", 1), Titled("BEAN SOUP", "Bean Soup", 2),
             Titled("SOUP", "Soup", 3), Titled("SOUP", "Soup", 4)},
            {{0, 1}, {2, 3}}},
        GroupCase{"SingleLetterMeetsADrive",
                  "NYNNYN",
                  {{"C", "C", 1, "D:\\MM\\"},
                   {"DONUTS", "Donuts", 2, "C:\\RECIPES\\"}},
                  {{0, 1}}},
        GroupCase{"SingleLetterExactOnly",
                  "NYNNNN",
                  {{"C", "C", 1, "D:\\MM\\"},
                   {"DONUTS", "Donuts", 2, "C:\\RECIPES\\"}},
                  {}},
        GroupCase{"EmptyTitlesExact",
                  "NYNNNN",
                  {Titled(kBlankKey, "", 1), Titled(kBlankKey, "", 2),
                   Titled("ZUCCHINI", "Zucchini", 3)},
                  {{0, 1}}},
        // An empty key is in every line; it must not pull the next line in.
        GroupCase{"EmptyTitlesWithSubsets",
                  "NYNNYN",
                  {Titled(kBlankKey, "", 1), Titled(kBlankKey, "", 2),
                   Titled("ZUCCHINI", "Zucchini", 3)},
                  {{0, 1}}},
        GroupCase{"EmptyTitleBeforeATitle",
                  "NYNNYN",
                  {Titled(kBlankKey, "", 1), Titled("ZUCCHINI", "Zucchini", 2)},
                  {}},
        GroupCase{"GroupAtTheEnd",
                  "NYNNNN",
                  {Titled("APPLE", "Apple", 1), Titled("PEAR", "Pear", 2),
                   Titled("PEAR", "pear", 3)},
                  {{1, 2}}},
        GroupCase{"TwoGroupsInARow",
                  "NYNNNN",
                  {Titled("FIG", "Fig", 1), Titled("FIG", "Fig", 2),
                   Titled("KIWI", "Kiwi", 3), Titled("KIWI", "Kiwi", 4)},
                  {{0, 1}, {2, 3}}},
        GroupCase{"OneLine", "NYNNNN", {Titled("SOUP", "Soup")}, {}},
        GroupCase{"NoLines", "NYNNNN", {}, {}}),
    CaseName<GroupCase>);

}  // namespace
