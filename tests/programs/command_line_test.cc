/*
 * Checks how command lines are parsed, first by calling ParseCommandLine directly and then by
 * running the real programs through the shell. The in-process tests walk tables of arguments, give
 * each case a new CommandLine and CaughtStream, and compare either the parsed fields or the exact
 * complaint. The process tests look at exit statuses, redirected streams and the files left
 * behind. They need MM_BIN_DIR to name the folder of the programs and are skipped without it.
 * Those that work on databases build them in a scratch directory, where the order of the runs
 * matters because each one starts from what the last one left.
 */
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
#include "sorter/ordl_profile.h"
#include "tests/programs/batch_test_support.h"

namespace shell {
namespace {

using Action = CommandLine::Action;
using batch_testing::CaughtStream;

// One command line without its program name, and what the parser should make of it. When accepted
// is false only the complaint is compared, so the values between the two are fillers there.
struct Case {
  std::vector<const char*> args;
  bool accepted;
  Action action;
  bool batch, dry_run;
  std::string path, name;
  std::string complaint;  // the first line on a bad command line
};

// Some rows pin down order. Parsing stops at --help, so the --bogus after it draws no complaint,
// while the --batch before it stays set. After "--" even --batch is a plain argument, which is
// refused as unexpected. --restore takes two arguments, and giving it one is reported just like
// giving it none.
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
};

// Joins the arguments with a space after each, to label a failing case; no arguments give an empty
// label.
std::string Shown(const std::vector<const char*>& args) {
  std::string shown;
  for (const char* a : args) shown += std::string(a) + " ";
  return shown;
}

// RBRX's command line `args`; *err receives what the parser printed.
bool ParseRbrx(const std::vector<const char*>& args, CommandLine* line,
               std::string* err) {
  // The parser expects the program name in argv[0], so the tables leave it out and it is put in
  // front here.
  std::vector<const char*> argv = {"RBRX"};
  argv.insert(argv.end(), args.begin(), args.end());
  CaughtStream stream;
  const bool accepted =
      ParseCommandLine(catclean::RbrxProfile(), static_cast<int>(argv.size()),
                       argv.data(), line, stream.file());
  *err = stream.Text();
  return accepted;
}

TEST(CommandLineTest, RbrxOptions) {
  for (const Case& c : kRbrxCases) {
    SCOPED_TRACE(Shown(c.args));
    CommandLine line;
    std::string err;
    // A wrong verdict ends the whole test, not just this case, since the fields or the complaint
    // would then mean nothing.
    ASSERT_EQ(ParseRbrx(c.args, &line, &err), c.accepted);
    if (!c.accepted) {
      // A refusal is exactly two lines, the complaint and the hint, so extra output fails the case
      // too.
      EXPECT_EQ(err, c.complaint + "\nTry 'RBRX --help'.\n");
      continue;
    }
    // An accepted line must print nothing at all.
    EXPECT_EQ(err, "");
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.batch, c.batch);
    EXPECT_EQ(line.dry_run, c.dry_run);
    EXPECT_EQ(line.path, c.path);
    EXPECT_EQ(line.backup_name, c.name);
  }
}

// The summary for scripts replaces the closing lines of a run without a
// terminal; on a terminal standard output is the screen.
TEST(CommandLineTest, JsonGoesWithBatch) {
  struct JsonCase {
    // A function rather than a profile, called for each case, so that one table can cover all
    // three programs.
    const ProgramProfile& (*profile)();
    std::vector<const char*> args;
    const char* complaint;  // "" when accepted
  };
  const JsonCase cases[] = {
      {dupfind::TwnlProfile, {"--json", "--batch"}, ""},
      {catclean::RbrxProfile, {"--batch", "--dry-run", "--json"}, ""},
      {sorter::OrdlProfile, {"--json"}, "ORDL: --json goes with --batch"},
      {dupfind::TwnlProfile,
       {"--json=yes", "--batch"},
       "TWNL: option '--json' takes no value"},
      {dupfind::TwnlProfile,
       {"--json", "--backups", "A"},
       "TWNL: --json goes with --batch"},
  };
  for (const JsonCase& c : cases) {
    const std::string code(c.profile().program_code);
    // argv borrows the characters of code, which therefore has to outlive the call to the parser.
    std::vector<const char*> argv = {code.c_str()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(code + " " + c.args[0]);
    CommandLine line;
    CaughtStream err;
    const bool accepted =
        ParseCommandLine(c.profile(), static_cast<int>(argv.size()),
                         argv.data(), &line, err.file());
    // The verdict and the text come from one field: an empty complaint means the line should be
    // accepted.
    EXPECT_EQ(accepted, *c.complaint == '\0');
    if (accepted) {
      EXPECT_TRUE(line.json);
      EXPECT_TRUE(line.batch);
    } else {
      EXPECT_EQ(err.Text(),
                std::string(c.complaint) + "\nTry '" + code + " --help'.\n");
    }
  }
}

// Options the other programs know are refused by name, with a message different from the one for
// an unknown option.
TEST(CommandLineTest, TwnlNeitherDryRunsNorRestores) {
  for (const char* option :
       {"--dry-run", "--restore", "--keep-backups", "--force"}) {
    // The count passed below is 2, so the parser is given only the program name and the option.
    // "A" and "B" lie beyond the count, and the refusal must come before any demand for an
    // argument.
    const char* argv[] = {"TWNL", option, "A", "B"};
    CommandLine line;
    CaughtStream err;
    EXPECT_FALSE(
        ParseCommandLine(dupfind::TwnlProfile(), 2, argv, &line, err.file()));
    EXPECT_EQ(err.Text(), "TWNL: option '" + std::string(option) +
                              "' is not for TWNL\nTry 'TWNL --help'.\n");
  }
  // Here all four entries count. --backups itself is not among the options refused above; it is
  // the pairing with --batch that must fail, and only the verdict is checked.
  const char* argv[] = {"TWNL", "--batch", "--backups", "X:\\"};
  CommandLine line;
  CaughtStream err;
  EXPECT_FALSE(
      ParseCommandLine(dupfind::TwnlProfile(), 4, argv, &line, err.file()));
}

// --keep-backups goes with runs of both kinds and with --restore, --force
// with --restore only; a count out of 1 to 10 is a bad command line. TWNL
// has neither (below).
TEST(CommandLineTest, KeepBackupsAndForce) {
  const struct {
    std::vector<const char*> args;
    // 0 is what an accepted line without --keep-backups leaves in the field, as in the case with
    // --force alone. It cannot be confused with a given count, since a given 0 is refused.
    int keep;  // -1: refused with `complaint`
    bool force;
    std::string complaint;
  } cases[] = {
      {{"--keep-backups", "3"}, 3, false, ""},
      {{"--batch", "--keep-backups=10"}, 10, false, ""},
      {{"--keep-backups", "1", "--dry-run"}, 1, false, ""},
      {{"--restore", "DB", "INDEXOLD.RX1", "--keep-backups", "2", "--force"},
       2,
       true,
       ""},
      {{"--force", "--restore", "DB", "INDEXOLD.RX1"}, 0, true, ""},
      {{"--keep-backups", "0"},
       -1,
       false,
       "RBRX: option '--keep-backups' takes a number from 1 to 10, not '0'"},
      {{"--keep-backups=11"},
       -1,
       false,
       "RBRX: option '--keep-backups' takes a number from 1 to 10, not '11'"},
      {{"--keep-backups", "-1"},
       -1,
       false,
       "RBRX: option '--keep-backups' takes a number from 1 to 10, not '-1'"},
      {{"--keep-backups", "3x"},
       -1,
       false,
       "RBRX: option '--keep-backups' takes a number from 1 to 10, not '3x'"},
      {{"--keep-backups=010"},
       -1,
       false,
       "RBRX: option '--keep-backups' takes a number from 1 to 10, not "
       "'010'"},
      {{"--keep-backups"},
       -1,
       false,
       "RBRX: option '--keep-backups' requires an argument"},
      {{"--backups", "DB", "--keep-backups", "2"},
       -1,
       false,
       "RBRX: --keep-backups goes with a run or --restore, not with "
       "--backups"},
      {{"--batch", "--force"}, -1, false, "RBRX: --force goes with --restore"},
      {{"--force=yes"}, -1, false, "RBRX: option '--force' takes no value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    CommandLine line;
    std::string err;
    const bool accepted = ParseRbrx(c.args, &line, &err);
    // Any keep of 0 or more means accepted, so -1 alone marks a refusal.
    ASSERT_EQ(accepted, c.keep >= 0);
    if (!accepted) {
      EXPECT_EQ(err, c.complaint + "\nTry 'RBRX --help'.\n");
      continue;
    }
    EXPECT_EQ(line.keep_backups, c.keep);
    EXPECT_EQ(line.force, c.force);
  }
}

// The real programs, through the shell, for what only a process shows:
// its exit status and the streams it writes.
int ExitStatusOf(const std::string& command) {
  // system() returns a wait status, not an exit code: exit 2 has to be unpacked with WEXITSTATUS.
  // The -1 for a shell that did not exit normally matches no status expected here.
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs one program from the root folder. MM_BIN_DIR must be set, which callers check first, and
// must be an absolute path, since the cd comes before it is used. When the command is a pipeline,
// the status is that of its last part, such as grep.
int Shell(const std::string& command) {
  return ExitStatusOf("cd / && " + std::string(std::getenv("MM_BIN_DIR")) +
                      "/" + command);
}

// /dev/full, the device every write to fails on with "No space left".
bool FullDeviceWorks() {
  struct stat st;
  // A missing path or an ordinary file of that name does not count, as writes to it would not fail
  // in the wanted way.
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
    // The order of the redirections matters: standard error is first pointed at the pipe, then
    // standard output is closed. The other way round, standard error would copy a closed
    // descriptor and grep would see no message.
    EXPECT_EQ(
        Shell(p + " --help 2>&1 >&- | grep -q '^" + p + ": write error: '"), 0);
    if (FullDeviceWorks()) {
      EXPECT_EQ(Shell(p + " --help >/dev/full 2>/dev/null"), 1);
      EXPECT_EQ(Shell(p + " -V >/dev/full 2>/dev/null"), 1);
    }
    EXPECT_EQ(Shell(p + " --version | grep -qx '" + p + " 1.60'"), 0);
    EXPECT_EQ(Shell(p + " --version | grep -q 'NO WARRANTY'"), 0);
    EXPECT_EQ(Shell(p + " --version | grep -q 'License MIT'"), 0);
    // The hint has to be the last line, and -x makes grep match it whole.
    EXPECT_EQ(Shell(p + " --bogus 2>&1 | tail -1 | grep -qx \"Try '" + p +
                    " --help'.\""),
              0);
    // Status 2 stands for a bad command line and 1 for a well-formed one whose work failed, as
    // with the nonexistent folder below.
    EXPECT_EQ(Shell(p + " --bogus 2>/dev/null"), 2);
    EXPECT_EQ(Shell(p + " --backups 2>/dev/null"), 2);
    EXPECT_EQ(Shell(p + " --backups /nonexistent/mm 2>/dev/null"), 1);
    // No parameter file in / for a batch run.
    EXPECT_EQ(Shell(p + " --batch </dev/null >/dev/null 2>&1"), 1);
  }
  // Only the complaint, not the whole usage.
  EXPECT_EQ(Shell("RBRX --bogus 2>&1 | wc -l | grep -qx 2"), 0);
}

// The two databases in `dir`, RBRX.PRM naming `databases` with every
// option on, and the start of a command line running the real RBRX there.
std::string RbrxIn(const testing_support::ScratchDirectory& dir,
                   const std::vector<std::string>& databases) {
  // The result ends in a space, ready for options to be appended. It holds the path of dir, so dir
  // must stay alive until the command has run. The path is in single quotes and must not contain
  // one itself.
  batch_testing::WriteDatabases(dir);
  dir.Write("RBRX.PRM",
            testing_support::ParameterFileText(
                {"Y", "Y", "Y", "Y", "Y", "Y", "Y", "Y"}, ".\\", databases));
  return "cd '" + dir.path() + "' && " + std::getenv("MM_BIN_DIR") + "/RBRX ";
}

// --keep-backups reaches the runs and the restore of the real program:
// nights past the limit go on, and never more than N backups stay.
TEST(CommandLineTest, ARealProgramKeepsTheBackupsItIsTold) {
  if (std::getenv("MM_BIN_DIR") == nullptr) GTEST_SKIP() << "no MM_BIN_DIR";
  testing_support::ScratchDirectory dir;
  const std::string rbrx = RbrxIn(dir, {"RECIPES\\"});
  // Takes all ten slots, RX0 to RX9, each file filled with its own digit.
  for (int slot = 0; slot < 10; ++slot) {
    dir.Write("RECIPES/INDEXOLD.RX" + std::to_string(slot),
              std::string(634 * 2, static_cast<char>('0' + slot)));
  }
  // With every slot taken and no limit given, the run fails. It has to come first, because the
  // next run frees slots.
  EXPECT_EQ(ExitStatusOf(rbrx + "--batch </dev/null >/dev/null 2>&1"), 1);
  EXPECT_EQ(ExitStatusOf(rbrx +
                         "--batch --keep-backups 2 </dev/null >/dev/null 2>&1"),
            0);
  // A second night with the limit already reached, with the option in its other spelling and
  // place, must succeed as well.
  EXPECT_EQ(ExitStatusOf(rbrx +
                         "--keep-backups=2 --batch </dev/null >/dev/null 2>&1"),
            0);
  // Ten backups have shrunk to two, in slots 0 and 1, and no other files are left in the folder.
  const std::vector<std::string> two = {"CATFILE.MME", "INDEX.MME",
                                        "INDEXOLD.RX0", "INDEXOLD.RX1"};
  EXPECT_EQ(dir.List("RECIPES"), two);
  // The restore runs under the same limit, and the listing after it must still show just these two
  // backups.
  EXPECT_EQ(
      ExitStatusOf(rbrx +
                   "--restore RECIPES INDEXOLD.RX1 --keep-backups 2 >out.txt"),
      0);
  EXPECT_EQ(dir.List("RECIPES"), two);
  EXPECT_NE(dir.Read("out.txt").find("INDEXOLD.RX1 is the live index"),
            std::string::npos);
  // The command changes into the scratch directory first, so err.txt lands where dir.Read finds
  // it.
  EXPECT_EQ(ExitStatusOf(rbrx + "--batch --keep-backups 0 2>err.txt"), 2);
  EXPECT_EQ(dir.Read("err.txt"),
            "RBRX: option '--keep-backups' takes a number from 1 to 10, not "
            "'0'\nTry 'RBRX --help'.\n");
}

// A whole batch run of the real program, its streams files: no terminal
// drawing in either, the closing lines on standard output, and closing
// lines that cannot be written make the run a failure.
TEST(CommandLineTest, ARealBatchRunNeedsNoTerminal) {
  if (std::getenv("MM_BIN_DIR") == nullptr) GTEST_SKIP() << "no MM_BIN_DIR";
  testing_support::ScratchDirectory dir;
  // Ends right after --batch, so whatever is appended has to begin with a space.
  const std::string in_dir =
      RbrxIn(dir, {"RECIPES\\", "DESSERTS\\"}) + "--batch";
  EXPECT_EQ(ExitStatusOf(in_dir + " </dev/null >out.txt 2>err.txt"), 0);
  const std::string out = dir.Read("out.txt");
  const std::string err = dir.Read("err.txt");
  EXPECT_NE(out.find("\nA report has been saved in: CAT.TXT\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("RBRX has been active for"), std::string::npos);
  // Progress goes to standard error, one line for a finished database, which keeps standard output
  // for the closing lines.
  EXPECT_NE(err.find("RBRX: Database File 2 DESSERTS\\: done\n"),
            std::string::npos)
      << err;
  // The escape character starts terminal control sequences, so its absence shows that nothing was
  // drawn.
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  EXPECT_EQ(err.find('\x1b'), std::string::npos);
  // Without a standard output the run fails, and nothing meant for it
  // lands in a file the run opened instead (dry runs, so both write the
  // same reports).
  EXPECT_EQ(ExitStatusOf(in_dir + " --dry-run </dev/null >out.txt 2>&1"), 0);
  // The bytes left by the dry run above, to be compared after the same run with its streams
  // closed.
  std::map<std::string, std::string> files;
  for (const char* name : {"CAT.TXT", "NOCAT.TXT", "RBRX.REP", "RBRX.PRM"}) {
    files[name] = dir.Read(name);
  }
  // A newly opened file gets the lowest free descriptor. With input on /dev/null, descriptor 0 is
  // taken and 1 and 2 are free, so a report could become standard output and receive the closing
  // lines.
  EXPECT_EQ(ExitStatusOf(in_dir + " --dry-run </dev/null >&- 2>&-"), 1);
  for (const auto& [name, bytes] : files) {
    EXPECT_EQ(dir.Read(name), bytes) << name;
  }
}

}  // namespace
}  // namespace shell
