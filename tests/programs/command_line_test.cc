#include "shell/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "catclean/rbrx_profile.h"
#include "dupfind/twnl_profile.h"
#include "tests/programs/batch_test_support.h"
#include "sorter/ordl_profile.h"

namespace shell {
namespace {

using Action = CommandLine::Action;
using batch_testing::CaughtStream;

struct Case {
  std::vector<const char*> args;
  bool accepted;
  Action action;
  bool batch, dry_run;
  std::string path, name;
  std::string complaint;  // the first line on a bad command line
};

const Case kRbrxCases[] = {
    {{}, true, Action::kRun, false, false, "", "", ""},
    {{"--batch"}, true, Action::kRun, true, false, "", "", ""},
    {{"--dry-run", "--batch"}, true, Action::kRun, true, true, "", "", ""},
    {{"--dry-run"}, true, Action::kRun, false, true, "", "", ""},
    {{"-h"}, true, Action::kHelp, false, false, "", "", ""},
    {{"--batch", "--help", "--bogus"},
     true,
     Action::kHelp,
     true,
     false,
     "",
     "",
     ""},
    {{"-V"}, true, Action::kVersion, false, false, "", "", ""},
    {{"--version"}, true, Action::kVersion, false, false, "", "", ""},
    {{"--backups", "C:\\MM\\"},
     true,
     Action::kBackups,
     false,
     false,
     "C:\\MM\\",
     "",
     ""},
    {{"--backups=/srv/mm"},
     true,
     Action::kBackups,
     false,
     false,
     "/srv/mm",
     "",
     ""},
    {{"--restore", "C:\\MM\\", "INDEXOLD.RX2"},
     true,
     Action::kRestore,
     false,
     false,
     "C:\\MM\\",
     "INDEXOLD.RX2",
     ""},
    {{"--", "--batch"},
     false,
     Action::kRun,
     false,
     false,
     "",
     "",
     "RBRX: unexpected argument '--batch'"},
    {{"--bogus"},
     false,
     Action::kRun,
     false,
     false,
     "",
     "",
     "RBRX: unrecognized option '--bogus'"},
    {{"-x"},
     false,
     Action::kRun,
     false,
     false,
     "",
     "",
     "RBRX: invalid option -- 'x'"},
    {{"C:\\MM\\"},
     false,
     Action::kRun,
     false,
     false,
     "",
     "",
     "RBRX: unexpected argument 'C:\\MM\\'"},
    {{"--backups"},
     false,
     Action::kRun,
     false,
     false,
     "",
     "",
     "RBRX: option '--backups' requires an argument"},
    {{"--restore", "C:\\MM\\"},
     false,
     Action::kRun,
     false,
     false,
     "",
     "",
     "RBRX: option '--restore' requires an argument"},
    {{"--batch=yes"},
     false,
     Action::kRun,
     false,
     false,
     "",
     "",
     "RBRX: option '--batch' takes no value"},
    {{"--backups", "A", "--restore", "B", "C"},
     false,
     Action::kRun,
     false,
     false,
     "",
     "",
     "RBRX: option '--restore' goes with no other command"},
    {{"--batch", "--backups", "A"},
     false,
     Action::kRun,
     false,
     false,
     "",
     "",
     "RBRX: --batch goes with a run, not with --backups"},
    {{"--similar"},
     false,
     Action::kRun,
     false,
     false,
     "",
     "",
     "RBRX: option '--similar' is not for RBRX"},
};

TEST(CommandLineTest, RbrxOptions) {
  for (const Case& c : kRbrxCases) {
    std::vector<const char*> argv = {"RBRX"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string shown;
    for (const char* a : c.args) shown += std::string(a) + " ";
    SCOPED_TRACE(shown);
    CommandLine line;
    CaughtStream err;
    ASSERT_EQ(
        ParseCommandLine(catclean::RbrxProfile(), static_cast<int>(argv.size()),
                         argv.data(), &line, err.file()),
        c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(err.Text(), c.complaint + "\nTry 'RBRX --help'.\n");
      continue;
    }
    EXPECT_EQ(err.Text(), "");
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.batch, c.batch);
    EXPECT_EQ(line.dry_run, c.dry_run);
    EXPECT_EQ(line.path, c.path);
    EXPECT_EQ(line.backup_name, c.name);
  }
}

TEST(CommandLineTest, TwnlNeitherDryRunsNorRestores) {
  for (const char* option : {"--dry-run", "--restore"}) {
    const char* argv[] = {"TWNL", option, "A", "B"};
    CommandLine line;
    CaughtStream err;
    EXPECT_FALSE(
        ParseCommandLine(dupfind::TwnlProfile(), 2, argv, &line, err.file()));
    EXPECT_EQ(err.Text(), "TWNL: option '" + std::string(option) +
                              "' is not for TWNL\nTry 'TWNL --help'.\n");
  }
  const char* argv[] = {"TWNL", "--batch", "--backups", "X:\\"};
  CommandLine line;
  CaughtStream err;
  EXPECT_FALSE(
      ParseCommandLine(dupfind::TwnlProfile(), 4, argv, &line, err.file()));
}

// The real programs, through the shell, for what only a process shows:
// its exit status and the streams it writes.
int Shell(const std::string& command) {
  const char* bin = std::getenv("MM_BIN_DIR");
  const int status =
      std::system(("cd / && " + std::string(bin) + "/" + command).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// /dev/full, the device every write to fails on with "No space left".
bool FullDeviceWorks() {
  struct stat st;
  return stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode);
}

TEST(CommandLineTest, ProgramsExitStatuses) {
  if (std::getenv("MM_BIN_DIR") == nullptr) GTEST_SKIP() << "no MM_BIN_DIR";
  for (const char* program : {"RBRX", "ORDL", "TWNL"}) {
    SCOPED_TRACE(program);
    const std::string p = program;
    EXPECT_EQ(Shell(p + " --help >/dev/null"), 0);
    EXPECT_EQ(Shell(p + " -h >/dev/null"), 0);
    EXPECT_EQ(Shell(p + " -V >/dev/null"), 0);
    // Help that cannot be written is a failure, with its reason.
    EXPECT_EQ(Shell(p + " --help >&- 2>/dev/null"), 1);
    EXPECT_EQ(Shell(p + " --version >&- 2>/dev/null"), 1);
    EXPECT_EQ(
        Shell(p + " --help 2>&1 >&- | grep -q '^" + p + ": write error: '"), 0);
    if (FullDeviceWorks()) {
      EXPECT_EQ(Shell(p + " --help >/dev/full 2>/dev/null"), 1);
      EXPECT_EQ(Shell(p + " -V >/dev/full 2>/dev/null"), 1);
    }
    EXPECT_EQ(Shell(p + " --version | grep -qx '" + p + " 1.60'"), 0);
    EXPECT_EQ(Shell(p + " --version | grep -q 'NO WARRANTY'"), 0);
    EXPECT_EQ(Shell(p + " --version | grep -q 'License MIT'"), 0);
    EXPECT_EQ(Shell(p + " --bogus 2>&1 | tail -1 | grep -qx \"Try '" + p +
                    " --help'.\""),
              0);
    EXPECT_EQ(Shell(p + " --bogus 2>/dev/null"), 2);
    EXPECT_EQ(Shell(p + " --backups 2>/dev/null"), 2);
    EXPECT_EQ(Shell(p + " --backups /nonexistent/mm 2>/dev/null"), 1);
    // No parameter file in / for a batch run.
    EXPECT_EQ(Shell(p + " --batch </dev/null >/dev/null 2>&1"), 1);
  }
  // Only the complaint, not the whole usage.
  EXPECT_EQ(Shell("RBRX --bogus 2>&1 | wc -l | grep -qx 2"), 0);
}

// A whole batch run of the real program, its streams files: no terminal
// drawing in either, the closing lines on standard output, and closing
// lines that cannot be written make the run a failure.
TEST(CommandLineTest, ARealBatchRunNeedsNoTerminal) {
  if (std::getenv("MM_BIN_DIR") == nullptr) GTEST_SKIP() << "no MM_BIN_DIR";
  testing_support::ScratchDirectory dir;
  batch_testing::WriteDatabases(dir);
  dir.Write("RBRX.PRM", testing_support::ParameterFileText(
                            {"Y", "Y", "Y", "Y", "Y", "Y", "Y", "Y"}, ".\\",
                            {"RECIPES\\", "DESSERTS\\"}));
  const std::string in_dir = "cd '" + dir.path() + "' && " +
                             std::getenv("MM_BIN_DIR") + "/RBRX --batch";
  auto run = [](const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run(in_dir + " </dev/null >out.txt 2>err.txt"), 0);
  const std::string out = dir.Read("out.txt");
  const std::string err = dir.Read("err.txt");
  EXPECT_NE(out.find("\nA report has been saved in: CAT.TXT\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("RBRX has been active for"), std::string::npos);
  EXPECT_NE(err.find("RBRX: Database File 2 DESSERTS\\: done\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  EXPECT_EQ(err.find('\x1b'), std::string::npos);
  // Without a standard output the run fails, and nothing meant for it
  // lands in a file the run opened instead (dry runs, so both write the
  // same reports).
  EXPECT_EQ(run(in_dir + " --dry-run </dev/null >out.txt 2>&1"), 0);
  std::map<std::string, std::string> files;
  for (const char* name : {"CAT.TXT", "NOCAT.TXT", "RBRX.REP", "RBRX.PRM"}) {
    files[name] = dir.Read(name);
  }
  EXPECT_EQ(run(in_dir + " --dry-run </dev/null >&- 2>&-"), 1);
  for (const auto& [name, bytes] : files) {
    EXPECT_EQ(dir.Read(name), bytes) << name;
  }
}

}  // namespace
}  // namespace shell
