// Whole TWNL runs in-process, from the title screen to the elapsed-time
// lines, over databases written for the test: the files left behind, the
// closing screen, and that no database is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "dupfind/tests/dupfind_test_support.h"
#include "dupfind/twnl_profile.h"
#include "platform/ascii.h"
#include "tests/support/databases.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_fixtures.h"
#include "tools/database_generator.h"
#include "tools/record_layout.h"

namespace {

using dupfind_testing::kDupesHead;
using dupfind_testing::kOptionsOffEcho;
using testing_support::ProgramRun;
using testing_support::PutProgramsOnPath;
using testing_support::ScratchDirectory;

struct Recipe {
  std::string title;
  // Zero is an unflagged recipe; values from 30000 up mark one as flagged for deletion, and
  // negative values do not.
  int16_t status = 0;
};

// INDEX.MME of `recipes` behind a header record, in folder `name`.
std::string WriteDatabase(const ScratchDirectory& dir, const std::string& name,
                          const std::vector<Recipe>& recipes) {
  std::vector<testing_support::TestRecipe> records;
  for (const Recipe& recipe : recipes) {
    records.push_back({recipe.title, {"Main dish"}, recipe.status});
  }
  // The returned value is what tests later compare with the file read back, so it must be the
  // written content for a changed database to show.
  return testing_support::WriteIndex(
      dir, name,
      testing_support::IndexImage(testing_support::HeaderRecord(), records, 1));
}

// TWNL.PRM: the six options, the output path and the 90 grid entries.
void WriteParameters(const ScratchDirectory& dir, const std::string& options,
                     const std::string& output,
                     const std::vector<std::string>& databases) {
  dir.Write("TWNL.PRM",
            testing_support::ParameterFileText(
                testing_support::SwitchOptions(options), output, databases));
}

// Runs the whole program on the TWNL.PRM and databases already written, so call it after
// WriteParameters. Start and end time are both 100, which makes the active time 0 seconds. A
// failed ASSERT_TRUE leaves only this helper; the calling test goes on to its own checks.
void RunTwnl() {
  PutProgramsOnPath();
  ProgramRun run(dupfind::TwnlProfile());
  run.StartTime(100).StartProcessing().Time(100);
  ASSERT_TRUE(run.Run());
}

// Drops the padding of a screen row. On a blank row find_last_not_of returns npos, and npos + 1
// wraps to 0, so the whole text is erased and the result is empty.
std::string Trimmed(int row) {
  std::string text = ProgramRun::Row(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The closing rows from row 4 on, up to the active-time line.
std::vector<std::string> ClosingRows() {
  // Blank rows are kept as empty strings, so positions in the result stay tied to the screen:
  // element 0 is row 4 and element 4 is row 8.
  std::vector<std::string> rows;
  for (int row = 4; row <= 22; ++row) {
    std::string text = Trimmed(row);
    if (text.rfind("TWNL has been active for", 0) == 0) break;
    rows.push_back(text);
  }
  return rows;
}

// One report line as the program lays it out. The number must come already right-aligned in six
// characters, such as "     1" or " 1,232". The title may have at most 61 characters, since the
// unsigned subtraction would wrap beyond that.
std::string Entry(const std::string& title, const std::string& number,
                  const std::string& directory) {
  return title + std::string(61 - title.size(), ' ') + number + " " +
         directory + "\r\n";
}

// Keys ignore case and treat "and" between spaces as "&", so both pairs match across the
// databases. Each group counts its members beyond the first: 2 duplicates among 4 + 3 titles, and
// 2 / 7 is 28.57 %.
TEST(TwnlRunTest, DuplicatesAcrossTwoDatabases) {
  ScratchDirectory dir;
  const std::string first = WriteDatabase(
      dir, "DB1", {{"Apple Pie"}, {"Bread"}, {"Soup"}, {"Ham and Eggs"}});
  const std::string second =
      WriteDatabase(dir, "DB2", {{"apple pie"}, {"Stew"}, {"Ham & Eggs"}});
  WriteParameters(dir, "NYNNNN", ".\\", {".\\DB1\\", ".\\DB2\\"});
  RunTwnl();

  // Entries show the title as stored, not the key, and the number is the recipe's place in its own
  // database: "Ham & Eggs" is 3 in DB2 while its partner is 4 in DB1. A line holding one space
  // closes each group.
  EXPECT_EQ(dir.Read("DUPES.TXT"),
            kDupesHead + Entry("Apple Pie", "     1", ".\\DB1\\") +
                Entry("apple pie", "     1", ".\\DB2\\") + " \r\n" +
                Entry("Ham and Eggs", "     4", ".\\DB1\\") +
                Entry("Ham & Eggs", "     3", ".\\DB2\\") + " \r\n" +
                "2 potential duplicates found\r\n");
  EXPECT_EQ(ClosingRows(),
            (std::vector<std::string>{
                "", "", "In your Meal-Master (tm) 8.0x database(s)  ...", "",
                "2 out of 7 Titles (i.e.: 28.57 %) are potential duplicates.",
                "", "A report has been saved in: DUPES.TXT", ""}));
  // The first option is N, so no titles list is made, and both work files must be gone once the
  // run ends.
  EXPECT_FALSE(dir.Exists("TITLES.TXT"));
  EXPECT_FALSE(dir.Exists("TMP001.TXT"));
  EXPECT_FALSE(dir.Exists("TMP001.SRT"));
  EXPECT_EQ(dir.Read("DB1/INDEX.MME"), first);
  EXPECT_EQ(dir.Read("DB2/INDEX.MME"), second);
}

// A line break in a title would end its work-file line early and lose the
// recipe; it shows as a space there, and in the report made from it.
TEST(TwnlRunTest, TitlesHoldingLineBreaksAreCompared) {
  ScratchDirectory dir;
  // The carriage return and the line feed each turn into a space, so "Apple\r\nPie" gets two
  // spaces and matches "apple  pie" in the second database, which is spelled with two for that
  // reason.
  const std::string first =
      WriteDatabase(dir, "DB1", {{"Apple\r\nPie"}, {"Bread\nRolls"}});
  const std::string second =
      WriteDatabase(dir, "DB2", {{"apple  pie"}, {"Stew"}});
  WriteParameters(dir, "NYNNNN", ".\\", {".\\DB1\\", ".\\DB2\\"});
  RunTwnl();

  EXPECT_EQ(dir.Read("DUPES.TXT"),
            kDupesHead + Entry("Apple  Pie", "     1", ".\\DB1\\") +
                Entry("apple  pie", "     1", ".\\DB2\\") + " \r\n" +
                "1 potential duplicates found\r\n");
  EXPECT_EQ(ClosingRows()[4],
            "1 out of 4 Titles (i.e.: 25.00 %) are potential duplicates.");
  EXPECT_EQ(dir.Read("DB1/INDEX.MME"), first);
  EXPECT_EQ(dir.Read("DB2/INDEX.MME"), second);
}

struct FlaggedCase {
  const char* options;
  std::string body;  // DUPES.TXT after its head, last line included
  std::string summary;
};

void PrintTo(const FlaggedCase& c, std::ostream* os) {
  *os << "options " << c.options;
}

class FlaggedRecipesTest : public testing::TestWithParam<FlaggedCase> {};

TEST_P(FlaggedRecipesTest, AreGatheredOnlyWhenAskedFor) {
  const FlaggedCase& c = GetParam();
  ScratchDirectory dir;
  // 30000 is the first flagged value, 29999 and -1 (40000 unsigned) are not.
  WriteDatabase(
      dir, "DB1",
      {{"Cake", 30000}, {"Cake", 29999}, {"Pie", -1}, {"Pie", 32767}});
  WriteParameters(dir, c.options, ".\\", {".\\DB1\\"});
  RunTwnl();
  std::string report = dir.Read("DUPES.TXT");
  // substr throws when its start lies past the end, so a report that is too short has to stop the
  // test here.
  ASSERT_GT(report.size(), kDupesHead.size());
  // The head is cut off by length alone: with the sixth option on it echoes Y where kDupesHead has
  // N, which changes the text but not its size.
  EXPECT_EQ(report.substr(kDupesHead.size()), c.body);
  EXPECT_EQ(Trimmed(8), c.summary);
}

// With the sixth option N, the recipes with status 30000 and 32767 drop out, leaving one Cake and
// one Pie: 0 duplicates out of 2. With Y all four stay and form two pairs: 2 out of 4, or 50.00 %.
INSTANTIATE_TEST_SUITE_P(
    Options, FlaggedRecipesTest,
    testing::Values(
        FlaggedCase{"NYNNNN", "0 potential duplicates found\r\n",
                    "0 out of 2 Titles (i.e.:  0.00 %) are potential "
                    "duplicates."},
        FlaggedCase{"NYNNNY",
                    Entry("Cake", "     1", ".\\DB1\\") +
                        Entry("Cake", "     2", ".\\DB1\\") + " \r\n" +
                        Entry("Pie", "     3", ".\\DB1\\") +
                        Entry("Pie", "     4", ".\\DB1\\") + " \r\n" +
                        "2 potential duplicates found\r\n",
                    "2 out of 4 Titles (i.e.: 50.00 %) are potential "
                    "duplicates."}),
    [](const testing::TestParamInfo<FlaggedCase>& case_info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name and needs each
      // to be unique; the option letters satisfy both.
      return std::string("Options") + case_info.param.options;
    });

TEST(TwnlRunTest, FlaggedOptionIsEchoedInTheReportHead) {
  ScratchDirectory dir;
  WriteDatabase(dir, "DB1", {{"Cake"}});
  WriteParameters(dir, "NYNNNY", ".\\", {".\\DB1\\"});
  RunTwnl();
  EXPECT_NE(dir.Read("DUPES.TXT")
                .find("Include recipes flagged for deletion ?         : <Y>"),
            std::string::npos);
}

// 1231 different titles and 3 repeats give 1,234, enough to show the thousands comma, and 3 / 1234
// is 0.24 %. The repeated "Dish 1" is the first recipe after the 1231, hence number 1,232.
TEST(TwnlRunTest, SummaryOfThreeDuplicatesAmongManyTitles) {
  ScratchDirectory dir;
  std::vector<Recipe> recipes;
  for (int i = 1; i <= 1231; ++i)
    recipes.push_back({"Dish " + std::to_string(i)});
  for (int i = 1; i <= 3; ++i) recipes.push_back({"Dish " + std::to_string(i)});
  WriteDatabase(dir, "DB1", recipes);
  WriteParameters(dir, "NYNNNN", ".\\", {".\\DB1\\"});
  RunTwnl();
  EXPECT_EQ(Trimmed(8),
            "3 out of 1,234 Titles (i.e.:  0.24 %) are potential duplicates.");
  const std::string report = dir.Read("DUPES.TXT");
  EXPECT_NE(report.find(Entry("Dish 1", " 1,232", ".\\DB1\\")),
            std::string::npos);
  // The expected last line is 28 characters plus the line break, 30 in all.
  EXPECT_EQ(report.substr(report.size() - 30),
            "3 potential duplicates found\r\n");
}

TEST(TwnlRunTest, OnlyTheTitlesList) {
  ScratchDirectory dir;
  dir.MakeDirectory("OUT");
  setenv("DOSDRIVE_X", dir.path().c_str(), 1);
  WriteDatabase(dir, "DB1", {{"Soup"}, {"Bread"}});
  WriteDatabase(dir, "DB2", {{"apple pie"}, {"Cake", 30000}});
  WriteParameters(dir, "YNNNNN", "X:\\OUT\\", {".\\DB1\\", ".\\DB2\\"});
  RunTwnl();
  // The order follows the upper-cased key: by raw bytes "apple pie" would come after "Soup". Cake
  // has status 30000 and is left out because the sixth option is N.
  EXPECT_EQ(dir.Read("OUT/TITLES.TXT"),
            kOptionsOffEcho +
                "\r\n\r\n"
                "Title" +
                std::string(56, ' ') + "Number Database\r\n" + "-----" +
                std::string(56, ' ') + "------ --------\r\n" + "\r\n" +
                Entry("apple pie", "     1", ".\\DB2\\") +
                Entry("Bread", "     2", ".\\DB1\\") +
                Entry("Soup", "     1", ".\\DB1\\"));
  EXPECT_FALSE(dir.Exists("OUT/DUPES.TXT"));
  EXPECT_FALSE(dir.Exists("TMP001.SRT"));
  // The closing line shows the output path as the parameters give it, with the drive letter; for
  // the path ".\" the other tests expect the bare file name.
  EXPECT_EQ(
      ClosingRows(),
      (std::vector<std::string>{
          "",
          "A sorted list of recipes have been saved in: X:\\OUT\\TITLES.TXT",
          ""}));
}

// DB1 holds just a flagged recipe and DB2 nothing behind its header, so both reports are written
// without entries. The share must read 0.00 % although the number of titles it is taken from is
// zero.
TEST(TwnlRunTest, NothingGathered) {
  ScratchDirectory dir;
  WriteDatabase(dir, "DB1", {{"Cake", 30000}});
  WriteDatabase(dir, "DB2", {});
  WriteParameters(dir, "YYNNNN", ".\\", {".\\DB1\\", ".\\DB2\\"});
  RunTwnl();
  EXPECT_EQ(dir.Read("DUPES.TXT"),
            kDupesHead + "0 potential duplicates found\r\n");
  const std::string list = dir.Read("TITLES.TXT");
  // The list ends with the dashed line and the blank line after it, so two line breaks in a row at
  // the end mean that no entry follows.
  EXPECT_EQ(list.substr(list.size() - 4), "\r\n\r\n");
  EXPECT_EQ(list.find("apple"), std::string::npos);
  EXPECT_EQ(ClosingRows(),
            (std::vector<std::string>{
                "", "A sorted list of recipes have been saved in: TITLES.TXT",
                "", "", "In your Meal-Master (tm) 8.0x database(s)  ...", "",
                "0 out of 0 Titles (i.e.:  0.00 %) are potential duplicates.",
                "", "A report has been saved in: DUPES.TXT", ""}));
  EXPECT_FALSE(dir.Exists("TMP001.SRT"));
}

// The first two options select the titles list and the duplicate report. With both N the other
// four, all Y here, must have no effect, and the active time follows directly after one blank row.
TEST(TwnlRunTest, BothSwitchesOffDoesNothing) {
  ScratchDirectory dir;
  WriteDatabase(dir, "DB1", {{"Cake"}, {"Cake"}});
  WriteParameters(dir, "NNYYYY", ".\\", {".\\DB1\\"});
  RunTwnl();
  EXPECT_FALSE(dir.Exists("DUPES.TXT"));
  EXPECT_FALSE(dir.Exists("TITLES.TXT"));
  EXPECT_FALSE(dir.Exists("TMP001.TXT"));
  EXPECT_EQ(Trimmed(4), "");
  EXPECT_EQ(Trimmed(5), "TWNL has been active for  0 seconds");
}

// The key as the exact rule sees it, built the plain way: every " AND " in
// the upper-cased title replaced, searching from the start each time.
std::string ReferenceKey(std::string title) {
  platform::AsciiUpperInPlace(&title);
  // Searching again from the start lets the space left by one replacement begin the next word:
  // "FISH AND AND CHIPS" becomes "FISH & AND CHIPS", then "FISH & & CHIPS". Each pass shortens the
  // text by two characters, so the loop ends.
  for (size_t i; (i = title.find(" AND ")) != std::string::npos;) {
    title.replace(i, 5, " & ");
  }
  // The work file pads the key, so trailing spaces do not tell keys apart.
  title.resize(60, ' ');
  return title;
}

// How many recipes each key has in a generated INDEX.MME, flagged ones
// left out.
void CountKeys(const std::string& index, std::map<std::string, int>* keys) {
  // Starting one record in skips the header, and the bound leaves out an incomplete record at the
  // end.
  for (size_t at = tools::kRecordSize; at + tools::kRecordSize <= index.size();
       at += tools::kRecordSize) {
    std::string record = index.substr(at, tools::kRecordSize);
    if (tools::GetInt16(record, tools::kStatusOffset) >= 30000) continue;
    // The first byte is the title's length. Reading it as unsigned keeps values above 127 from
    // turning negative, adding 0 makes it an int so that both arguments of std::min have the same
    // type, and 60 is the longest title taken.
    int length = std::min(static_cast<unsigned char>(record[0]) + 0, 60);
    ++(*keys)[ReferenceKey(record.substr(1, length))];
  }
}

// Checks the program against an independent count of the same files. Both databases feed one map,
// so a title repeated across them counts as a duplicate just like one repeated within either.
TEST(TwnlRunTest, GeneratedDatabasesMatchACountOfTheirKeys) {
  ScratchDirectory dir;
  std::map<std::string, int> keys;
  std::vector<std::string> entries;
  for (uint32_t seed : {11u, 12u}) {
    const std::string name = "GEN" + std::to_string(seed);
    dir.MakeDirectory(name);
    tools::GeneratorOptions options;
    options.seed = seed;
    options.recipes = 400;
    options.duplicate_percent = 15;
    std::string error;
    ASSERT_TRUE(
        tools::GenerateDatabase(dir.path() + "/" + name, options, &error))
        << error;
    CountKeys(dir.Read(name + "/INDEX.MME"), &keys);
    entries.push_back(".\\" + name + "\\");
  }
  WriteParameters(dir, "YYNNNN", ".\\", entries);
  RunTwnl();

  int titles = 0;
  int duplicates = 0;
  int grouped = 0;
  int groups = 0;
  // A key held by three recipes adds 3 to titles and grouped, 2 to duplicates and 1 to groups; a
  // key held once adds to titles alone.
  for (const auto& [key, count] : keys) {
    titles += count;
    if (count < 2) continue;
    duplicates += count - 1;
    grouped += count;
    ++groups;
  }
  // Without a repeated title the comparisons below would pass without testing any group.
  ASSERT_GT(groups, 0) << "the generator made no repeated titles";
  const std::string report = dir.Read("DUPES.TXT");
  int lines = 0;
  for (char c : report) lines += c == '\n';
  // 14 head lines, one line per grouped recipe, one separator per group and the closing total. Two
  // groups of two would give 14 + 4 + 2 + 1 = 21.
  EXPECT_EQ(lines, 14 + grouped + groups + 1);
  // The final line break starts at size - 2, so searching back from size - 3 finds the one before
  // it; adding 2 steps over that to the start of the last line.
  EXPECT_EQ(report.substr(report.rfind("\r\n", report.size() - 3) + 2),
            std::to_string(duplicates) + " potential duplicates found\r\n");
  const std::string list = dir.Read("TITLES.TXT");
  int list_lines = 0;
  for (char c : list) list_lines += c == '\n';
  // The titles list has 12 head lines and no total at the end, so the rest is one line per
  // unflagged recipe, repeated or not.
  EXPECT_EQ(list_lines, 12 + titles);
}

}  // namespace
