// TWNL runs with --similar: in-process from the title screen to the
// closing screen, and the real program with --batch. SIMILAR.TXT is
// written beside the other reports, which stay byte for byte as a run
// without the option leaves them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dupfind/similar_option.h"
#include "dupfind/twnl_profile.h"
#include "shell/command_line.h"
#include "tests/programs/batch_test_support.h"
#include "tests/support/databases.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_fixtures.h"
#include "tests/support/text_files.h"

namespace {

using testing_support::ProgramRun;
using testing_support::ScratchDirectory;

struct Recipe {
  std::string title;
  int16_t status = 0;
};

void WriteDatabase(const ScratchDirectory& dir, const std::string& name,
                   const std::vector<Recipe>& recipes) {
  std::vector<testing_support::TestRecipe> records;
  for (const Recipe& recipe : recipes) {
    records.push_back({recipe.title, {"Main dish"}, recipe.status});
  }
  testing_support::WriteIndex(
      dir, name,
      testing_support::IndexImage(testing_support::HeaderRecord(), records, 1));
}

// Two databases whose titles hold the same dishes written differently, one
// of them flagged for deletion, and dishes one word apart.
void WriteKitchen(const ScratchDirectory& dir, const std::string& options) {
  WriteDatabase(dir, "DB1",
                {{"Apple Pie"},
                 {"Bread"},
                 {"Apple and Rhubarb Crisp"},
                 {"Chocolate Cake"},
                 {"Easy Apple Pie", 30000}});
  WriteDatabase(dir, "DB2",
                {{"apple pies #2"},
                 {"Rhubarb-Apple Crisp"},
                 {"Choclate Cake"},
                 {"Cherry Pie"}});
  dir.Write("TWNL.PRM", testing_support::ParameterFileText(
                            testing_support::SwitchOptions(options), ".\\",
                            {".\\DB1\\", ".\\DB2\\"}));
}

// The option as the command line leaves it, for one test.
class ScopedSimilar {
 public:
  explicit ScopedSimilar(int threshold) {
    dupfind::TheSimilarOption() = {true, threshold};
  }
  ~ScopedSimilar() { dupfind::TheSimilarOption() = {}; }
};

void RunTwnl() {
  testing_support::PutProgramsOnPath();
  ProgramRun run(dupfind::TwnlProfile());
  run.StartTime(100).StartProcessing().Time(100);
  ASSERT_TRUE(run.Run());
}

std::string Entry(const std::string& title, const std::string& number,
                  const std::string& directory) {
  return title + std::string(61 - title.size(), ' ') + number + " " +
         directory + "\r\n";
}

std::string ReportHead(int threshold, char flagged) {
  return "Similar Meal-Master (tm) 8.0x recipe titles found in all "
         "databases\r\n"
         "\r\n"
         "      Titles are compared by the words that name the dish, in any "
         "order.\r\n"
         "      Not counted: case, punctuation, \"&\" and \"and\", singular or "
         "plural,\r\n"
         "      numbering (#2, II, 2, (2), No. 3), words such as Easy, Best, "
         "Mom's,\r\n"
         "      Quick, Homemade or Old-Fashioned, and one slip of the keyboard "
         "in a word\r\n"
         "      of six letters or more. Score: the words two titles share over "
         "all\r\n"
         "      their words, times 100, less 2 for a slip and 10 for each "
         "further one.\r\n"
         "\r\n"
         "      Lowest score reported (1 to 100)               : <" +
         std::to_string(threshold) +
         ">\r\n"
         "\r\n"
         "      Include recipes flagged for deletion ?         : <" +
         std::string(1, flagged) +
         ">\r\n"
         "\r\n\r\n\r\n"
         "Recipe Title" +
         std::string(49, ' ') + "Number Database\r\n" + "------------" +
         std::string(49, ' ') + "------ --------\r\n";
}

// The closing rows from row 4 on, up to the active-time line.
std::vector<std::string> ClosingRows() {
  std::vector<std::string> rows;
  for (int row = 4; row <= 24; ++row) {
    std::string text = ProgramRun::TrimmedRow(row);
    if (text.rfind("TWNL has been active for", 0) == 0) break;
    rows.push_back(text);
  }
  return rows;
}

TEST(SimilarRunTest, ReportOfTheSameDishesAcrossDatabases) {
  ScratchDirectory plain;
  WriteKitchen(plain, "YYNNNN");
  RunTwnl();
  const std::vector<std::string> plain_rows = ClosingRows();
  EXPECT_FALSE(plain.Exists("SIMILAR.TXT"));

  // The current directory while it lives.
  ScratchDirectory dir;
  WriteKitchen(dir, "YYNNNN");
  {
    ScopedSimilar similar(95);
    RunTwnl();
  }
  // Groups in the order of their first titles' keys, each first title
  // first, the others by score; Cherry Pie and Bread stay out, and so does
  // the flagged Easy Apple Pie.
  EXPECT_EQ(dir.Read("SIMILAR.TXT"),
            ReportHead(95, 'N') + "Lowest score: 100\r\n" +
                Entry("Apple and Rhubarb Crisp", "     3", ".\\DB1\\") +
                Entry("Rhubarb-Apple Crisp", "     2", ".\\DB2\\") + " \r\n" +
                "Lowest score: 100\r\n" +
                Entry("Apple Pie", "     1", ".\\DB1\\") +
                Entry("apple pies #2", "     1", ".\\DB2\\") + " \r\n" +
                "Lowest score: 98\r\n" +
                Entry("Choclate Cake", "     3", ".\\DB2\\") +
                Entry("Chocolate Cake", "     4", ".\\DB1\\") + " \r\n" +
                "3 groups of similar titles found, holding 6 titles\r\n");
  for (const char* name : {"DUPES.TXT", "TITLES.TXT"}) {
    EXPECT_EQ(dir.Read(name), plain.Read(name)) << name;
  }
  // The two lines stand after the others, before the empty row that ends
  // them.
  std::vector<std::string> rows = plain_rows;
  ASSERT_FALSE(rows.empty());
  rows.insert(rows.end() - 1,
              {"", "Similar titles (score 95 or more): 3 groups, 6 titles.",
               "A report of similar titles has been saved in: SIMILAR.TXT"});
  EXPECT_EQ(ClosingRows(), rows);
  EXPECT_FALSE(dir.Exists("TMP001.SRT"));
}

// Option 6 brings the flagged recipes in; with neither of the other
// reports asked for, the work file is still built for this one.
TEST(SimilarRunTest, FlaggedRecipesWhenAskedForAndNoOtherReport) {
  ScratchDirectory dir;
  WriteKitchen(dir, "NNNNNY");
  {
    ScopedSimilar similar(60);
    RunTwnl();
  }
  const std::string report = dir.Read("SIMILAR.TXT");
  EXPECT_EQ(report.substr(0, ReportHead(60, 'Y').size()), ReportHead(60, 'Y'));
  // At 60 Apple Pie and Cherry Pie are still apart (they share one word
  // of three); the flagged Easy Apple Pie joins its dish.
  EXPECT_NE(
      report.find("Lowest score: 100\r\n" +
                  Entry("Apple Pie", "     1", ".\\DB1\\") +
                  Entry("apple pies #2", "     1", ".\\DB2\\") +
                  Entry("Easy Apple Pie", "     5", ".\\DB1\\") + " \r\n"),
      std::string::npos)
      << report;
  EXPECT_EQ(report.find("Cherry Pie"), std::string::npos);
  EXPECT_FALSE(dir.Exists("DUPES.TXT"));
  EXPECT_FALSE(dir.Exists("TITLES.TXT"));
  EXPECT_FALSE(dir.Exists("TMP001.SRT"));
  EXPECT_EQ(
      ClosingRows(),
      (std::vector<std::string>{
          "", "Similar titles (score 60 or more): 3 groups, 7 titles.",
          "A report of similar titles has been saved in: SIMILAR.TXT", ""}));
}

// A group in score order that is not file order: the slip sorts between
// two forms that score 100.
TEST(SimilarRunTest, GroupInScoreOrder) {
  ScratchDirectory dir;
  WriteDatabase(dir, "DB1",
                {{"Bread, Banana"}, {"Bananna Bread"}, {"Banana Bread"}});
  WriteDatabase(dir, "DB2", {{"Banana Breads #2"}});
  dir.Write("TWNL.PRM", testing_support::ParameterFileText(
                            testing_support::SwitchOptions("NYNNNN"), ".\\",
                            {".\\DB1\\", ".\\DB2\\"}));
  {
    ScopedSimilar similar(95);
    RunTwnl();
  }
  EXPECT_EQ(dir.Read("SIMILAR.TXT"),
            ReportHead(95, 'N') + "Lowest score: 98\r\n" +
                Entry("Banana Bread", "     3", ".\\DB1\\") +
                Entry("Banana Breads #2", "     1", ".\\DB2\\") +
                Entry("Bread, Banana", "     1", ".\\DB1\\") +
                Entry("Bananna Bread", "     2", ".\\DB1\\") + " \r\n" +
                "1 group of similar titles found, holding 4 titles\r\n");
}

struct ParseCase {
  const char* argument;
  bool parsed;
  int threshold;
  const char* complaint;
};

TEST(SimilarRunTest, CommandLine) {
  const ParseCase cases[] = {
      {"--similar", true, 95, ""},
      {"--similar=80", true, 80, ""},
      {"--similar=100", true, 100, ""},
      {"--similar=1", true, 1, ""},
      {"--similar=0", false, 0,
       "TWNL: option '--similar' takes a score from 1 to 100, not '0'\n"},
      {"--similar=101", false, 0,
       "TWNL: option '--similar' takes a score from 1 to 100, not '101'\n"},
      {"--similar=8x", false, 0,
       "TWNL: option '--similar' takes a score from 1 to 100, not '8x'\n"},
      {"--similar=", false, 0,
       "TWNL: option '--similar' takes a score from 1 to 100, not ''\n"},
  };
  for (const ParseCase& c : cases) {
    dupfind::TheSimilarOption() = {};
    batch_testing::CaughtStream err;
    const char* argv[] = {"TWNL", "--batch", c.argument};
    shell::CommandLine line;
    EXPECT_EQ(shell::ParseCommandLine(dupfind::TwnlProfile(), 3, argv, &line,
                                      err.file()),
              c.parsed)
        << c.argument;
    if (c.parsed) {
      EXPECT_TRUE(line.batch);
      EXPECT_TRUE(dupfind::TheSimilarOption().on) << c.argument;
      EXPECT_EQ(dupfind::TheSimilarOption().threshold, c.threshold);
      EXPECT_EQ(err.Text(), "");
    } else {
      EXPECT_EQ(err.Text(), std::string(c.complaint) + "Try 'TWNL --help'.\n");
    }
  }
  dupfind::TheSimilarOption() = {};
}

// The real program without a terminal: the closing lines on standard
// output name the report, which holds the threshold given.
TEST(SimilarRunTest, RealBatchRun) {
  const char* bin = std::getenv("MM_BIN_DIR");
  if (bin == nullptr) GTEST_SKIP() << "no MM_BIN_DIR";
  ScratchDirectory dir;
  WriteKitchen(dir, "NYNNNN");
  const std::string command = "cd '" + dir.path() + "' && PATH='" + bin +
                              "':\"$PATH\" '" + bin +
                              "/TWNL' --batch --similar=90 </dev/null "
                              ">out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << dir.Read("err.txt");
  const std::string out = dir.Read("out.txt");
  EXPECT_NE(out.find("\n\nSimilar titles (score 90 or more): 3 groups, 6 "
                     "titles.\n"
                     "A report of similar titles has been saved in: "
                     "SIMILAR.TXT\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("A report has been saved in: DUPES.TXT\n"),
            std::string::npos);
  EXPECT_EQ(dir.Read("SIMILAR.TXT").substr(0, ReportHead(90, 'N').size()),
            ReportHead(90, 'N'));
}

}  // namespace
