/*
 * Checks the command in two halves: ParseMmgenArguments turns arguments into an MmgenCommand or an
 * error text, and RunMmgen generates a database in each of the command's directories. The parsing
 * tests touch no files; the running tests fill in an MmgenCommand by hand and read the results
 * back from a scratch directory. The first directory uses the command's seed and the next one the
 * seed plus one, which is checked by generating the second database again on its own.
 */
#include "tools/mmgen_command.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/tests/record_view.h"
#include "tools/tests/scratch_dir.h"

namespace tools {
namespace {

TEST(ParseMmgenArgumentsTest, ReadsEveryOption) {
  MmgenCommand command;
  std::string error;
  // Mixes both spellings, "--seed 9" and "--recipes=250". The words that belong to no option
  // become directories, in the order given.
  ASSERT_TRUE(
      ParseMmgenArguments({"--seed", "9", "--recipes=250", "--categories",
                           "150", "--flagged-percent", "0",
                           "--duplicate-percent=25", "--no-quirks", "a", "b/c"},
                          &command, &error))
      << error;
  EXPECT_EQ(command.options.seed, 9u);
  EXPECT_EQ(command.options.recipes, 250);
  EXPECT_EQ(command.options.categories, 150);
  EXPECT_EQ(command.options.flagged_percent, 0);
  EXPECT_EQ(command.options.duplicate_percent, 25);
  EXPECT_FALSE(command.options.quirks);
  EXPECT_EQ(command.directories, (std::vector<std::string>{"a", "b/c"}));
  EXPECT_FALSE(command.help);
}

TEST(ParseMmgenArgumentsTest, DefaultsAndHelp) {
  MmgenCommand command;
  std::string error;
  ASSERT_TRUE(ParseMmgenArguments({"db"}, &command, &error));
  EXPECT_EQ(command.options.seed, 1u);
  EXPECT_EQ(command.options.recipes, 100);
  EXPECT_EQ(command.options.categories, 40);
  EXPECT_TRUE(command.options.quirks);

  MmgenCommand help;
  ASSERT_TRUE(ParseMmgenArguments({"--help"}, &help, &error));
  EXPECT_TRUE(help.help);
  EXPECT_NE(MmgenUsage().find("--no-quirks"), std::string::npos);

  // Nothing after "--" is read as an option, so a directory name may begin with dashes.
  MmgenCommand dashed;
  ASSERT_TRUE(ParseMmgenArguments({"--", "--odd-name"}, &dashed, &error));
  EXPECT_EQ(dashed.directories, std::vector<std::string>{"--odd-name"});
}

TEST(ParseMmgenArgumentsTest, RejectsBadCommandLines) {
  struct Case {
    std::vector<std::string> arguments;
    const char* complaint;
  };
  // 4294967296 is 2^32, one more than 32 bits can hold; 151 and 101 are one past the largest table
  // and the largest percentage. "12x" must fail as a whole instead of being read as 12. The
  // complaint is only a part of the message.
  const Case cases[] = {
      {{}, "no DIRECTORY"},
      {{"--recipes"}, "needs a number"},
      {{"--recipes", "ten", "db"}, "--recipes"},
      {{"--recipes", "-1", "db"}, "--recipes"},
      {{"--recipes", "12x", "db"}, "--recipes"},
      {{"--categories", "151", "db"}, "--categories"},
      {{"--flagged-percent=101", "db"}, "--flagged-percent"},
      {{"--seed", "4294967296", "db"}, "--seed"},
      {{"--seed=", "db"}, "--seed"},
      {{"--colour", "db"}, "unknown option --colour"},
      {{"-x", "db"}, "unknown option -x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.complaint);
    MmgenCommand command;
    std::string error;
    EXPECT_FALSE(ParseMmgenArguments(c.arguments, &command, &error));
    EXPECT_NE(error.find(c.complaint), std::string::npos) << error;
  }
}

std::set<std::string> TitlesOf(const std::string& index) {
  std::set<std::string> titles;
  // Starts at record 2 because record 1 is not a recipe: an index of 41 records gives the titles
  // of 40. Titles repeated within one database merge in the set.
  for (size_t n = 2; n <= index.size() / 634; ++n) {
    titles.insert(TitleOf(RecordAt(index, static_cast<int>(n))));
  }
  return titles;
}

TEST(RunMmgenTest, EachDirectoryGetsItsOwnSeed) {
  ScratchDir dir;
  MmgenCommand command;
  command.options.recipes = 40;
  command.options.seed = 20;
  // Neither "one" nor "deep" exists yet, so RunMmgen has to create the directories, parents
  // included.
  command.directories = {dir.File("one"), dir.File("deep/two")};
  std::string error;
  ASSERT_TRUE(RunMmgen(command, &error)) << error;

  const std::string one = ReadWholeFile(dir.File("one/INDEX.MME"));
  const std::string two = ReadWholeFile(dir.File("deep/two/INDEX.MME"));
  ASSERT_EQ(one.size(), 634u * 41);
  EXPECT_NE(one, two);
  EXPECT_EQ(ReadWholeFile(dir.File("deep/two/CATFILE.MME")).size(), 1802u);

  // The second directory is exactly what seed 21 gives on its own.
  ScratchDir alone_dir;
  // Starts from the same options, so the seed, 20 + 1, is the only setting that changes.
  GeneratorOptions alone = command.options;
  alone.seed = 21;
  ASSERT_TRUE(GenerateDatabase(alone_dir.Path(), alone, &error)) << error;
  EXPECT_EQ(ReadWholeFile(alone_dir.File("INDEX.MME")), two);
}

// Titles found in each of the databases in a, b and c under `dir`.
int TitlesInAllThree(const ScratchDir& dir) {
  const auto a = TitlesOf(ReadWholeFile(dir.File("a/INDEX.MME")));
  const auto b = TitlesOf(ReadWholeFile(dir.File("b/INDEX.MME")));
  const auto c = TitlesOf(ReadWholeFile(dir.File("c/INDEX.MME")));
  int in_all = 0;
  for (const std::string& title : a) {
    // Walking a alone is enough, since a title found in all three must be in a. The condition adds
    // 0 or 1.
    in_all += b.count(title) > 0 && c.count(title) > 0;
  }
  return in_all;
}

TEST(RunMmgenTest, DatabasesShareSomeTitlesUnlessRepeatsAreOff) {
  // Clean titles, so that chance collisions of fixed quirky phrases do not
  // hide whether titles are shared on purpose.
  ScratchDir dir;
  MmgenCommand command;
  command.options.recipes = 1000;
  command.options.quirks = false;
  // The three databases get different seeds, so common titles do not come from equal random
  // sequences.
  command.options.seed = 500;
  command.directories = {dir.File("a"), dir.File("b"), dir.File("c")};
  std::string error;
  ASSERT_TRUE(RunMmgen(command, &error)) << error;
  const int shared = TitlesInAllThree(dir);
  EXPECT_GE(shared, 8);

  // Same seeds and directories with only the repeats switched off, so the new files replace the
  // old ones and any title still in common is there by chance.
  command.options.duplicate_percent = 0;
  ASSERT_TRUE(RunMmgen(command, &error)) << error;
  const int by_chance = TitlesInAllThree(dir);
  EXPECT_LT(by_chance, 4);
}

TEST(RunMmgenTest, ReportsADirectoryThatCannotBeCreated) {
  ScratchDir dir;
  {
    // A plain file cannot contain a directory, so file/db cannot be created. The inner scope
    // closes the stream before the command runs.
    std::ofstream blocker(dir.File("file"));
    blocker << "x";
  }
  MmgenCommand command;
  command.directories = {dir.File("file/db")};
  std::string error;
  EXPECT_FALSE(RunMmgen(command, &error));
  EXPECT_NE(error.find("file/db"), std::string::npos) << error;
}

}  // namespace
}  // namespace tools
