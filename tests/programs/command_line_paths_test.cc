// The options that say where a run works and on what: -C, --databases and
// --output, in their spellings, and where they do not belong.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catclean/rbrx_profile.h"
#include "dupfind/twnl_profile.h"
#include "shell/command_line.h"
#include "shell/program_entry.h"
#include "sorter/ordl_profile.h"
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
    CommandLine line;
    CaughtStream err;
    std::vector<const char*> argv = {"RBRX"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(argv.size() > 1 ? argv[1] : "");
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

// cron's PATH holds neither ~/.local/bin nor /usr/local/bin: the crontab
// line of --help names the program by its full path, and the programs that
// write databases keep their backups from filling all ten slots.
TEST(CommandLinePathsTest, TheHelpsCrontabLineWorksUnderCron) {
  const struct {
    const ProgramProfile& profile;
    bool keeps_backups;
  } cases[] = {{catclean::RbrxProfile(), true},
               {sorter::OrdlProfile(), true},
               {dupfind::TwnlProfile(), false}};
  for (const auto& c : cases) {
    const std::string code(c.profile.program_code);
    SCOPED_TRACE(code);
    const std::string help = UsageTextFor(c.profile);
    const size_t start = help.find("  crontab: 0 2 * * * ");
    ASSERT_NE(start, std::string::npos) << help;
    const std::string line = help.substr(start, help.find('\n', start) - start);
    // Not this test's own file: the place the programs are installed.
    EXPECT_EQ(line.find("  crontab: 0 2 * * * /usr/local/bin/" + code +
                        " -C ~/mm --databases databases.txt --batch"),
              0u)
        << line;
    EXPECT_EQ(line.find(" --keep-backups 5 ") != std::string::npos,
              c.keeps_backups)
        << line;
    EXPECT_NE(line.find(" >>~/mm/nightly.log 2>&1"), std::string::npos);
  }
  // The real program names its own file.
  if (const char* bin = std::getenv("MM_BIN_DIR")) {
    const std::string command = std::string(bin) + "/TWNL --help";
    FILE* help = popen(command.c_str(), "r");
    ASSERT_NE(help, nullptr);
    std::string text;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, help)) > 0;) {
      text.append(chunk, n);
    }
    pclose(help);
    EXPECT_NE(
        text.find(
            "  crontab: 0 2 * * * " +
            std::filesystem::canonical(std::string(bin) + "/TWNL").string() +
            " -C "),
        std::string::npos)
        << text;
  }
}

}  // namespace
}  // namespace shell
