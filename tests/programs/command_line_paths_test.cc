// The options that say where a run works and on what: -C, --databases and
// --output, in their spellings, and where they do not belong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catclean/rbrx_profile.h"
#include "shell/command_line.h"
#include "tests/programs/batch_test_support.h"

namespace shell {
namespace {

using batch_testing::CaughtStream;

struct PathCase {
  std::vector<const char*> args;
  std::vector<std::string> directories;
  std::string databases, output;
  std::string complaint;  // "" when accepted
};

TEST(CommandLinePathsTest, MinusCDatabasesAndOutput) {
  const PathCase cases[] = {
      {{"-C", "/srv/mm"}, {"/srv/mm"}, "", "", ""},
      {{"-C/srv/mm", "--batch"}, {"/srv/mm"}, "", "", ""},
      {{"--directory=mm"}, {"mm"}, "", "", ""},
      {{"--directory", "mm"}, {"mm"}, "", "", ""},
      // Each -C from where the one before led, as make and tar take them.
      {{"-C", "/srv", "-C", "mm"}, {"/srv", "mm"}, "", "", ""},
      {{"--databases", "dbs.txt", "--output", "out"}, {}, "dbs.txt", "out", ""},
      {{"--databases=a.txt", "--databases=b.txt", "--output=o"},
       {},
       "b.txt",
       "o",
       ""},
      {{"-C", "/srv/mm", "--backups", "C:\\MM\\"}, {"/srv/mm"}, "", "", ""},
      {{"-C"}, {}, "", "", "RBRX: option '-C' requires an argument"},
      {{"-C", ""}, {}, "", "", "RBRX: option '-C' requires an argument"},
      {{"--databases"},
       {},
       "",
       "",
       "RBRX: option '--databases' requires an argument"},
      {{"--output="},
       {},
       "",
       "",
       "RBRX: option '--output' requires an argument"},
      {{"--databases", "dbs.txt", "--backups", "X"},
       {},
       "",
       "",
       "RBRX: --databases goes with a run, not with --backups"},
      {{"--restore", "X", "INDEXOLD.RX0", "--output", "o"},
       {},
       "",
       "",
       "RBRX: --output goes with a run, not with --restore"},
  };
  for (const PathCase& c : cases) {
    std::vector<const char*> argv = {"RBRX"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string shown;
    for (const char* a : c.args) shown += std::string(a) + " ";
    SCOPED_TRACE(shown);
    CommandLine line;
    CaughtStream err;
    const bool accepted =
        ParseCommandLine(catclean::RbrxProfile(), static_cast<int>(argv.size()),
                         argv.data(), &line, err.file());
    if (!c.complaint.empty()) {
      EXPECT_FALSE(accepted);
      EXPECT_EQ(err.Text(), c.complaint + "\nTry 'RBRX --help'.\n");
      continue;
    }
    ASSERT_TRUE(accepted) << err.Text();
    EXPECT_EQ(line.directories, c.directories);
    EXPECT_EQ(line.databases_file, c.databases);
    EXPECT_EQ(line.output_folder, c.output);
  }
}

}  // namespace
}  // namespace shell
