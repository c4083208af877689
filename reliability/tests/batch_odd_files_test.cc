// The real programs run --batch, as a nightly job runs them, on the files
// a careless or hostile hand leaves: FIFOs where the programs read or
// write, symbolic links where they make their work files, links that lead
// nowhere, damaged parameter files, a TMPDIR that is not there. No run may
// wait for ever, write through a link, or fail without a line saying what
// failed; every database is kept.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "reliability/batch_process.h"
#include "reliability/campaign_setting.h"
#include "reliability/tests/fault_fixture.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

void MakeFifo(const std::string& name) {
  fs::remove(name);
  ASSERT_EQ(mkfifo(name.c_str(), 0644), 0) << name;
}

void MakeLink(const std::string& target, const std::string& name) {
  fs::remove(name);
  fs::create_symlink(target, name);
}

// The parameter file cut to its first `lines` lines.
void CutParameterFile(Program program, int lines) {
  const std::string name(ProfileOf(program).parameter_file);
  const std::string text = ReadCurrent(name);
  size_t end = 0;
  for (int k = 0; k < lines; ++k) end = text.find("\r\n", end) + 2;
  WriteCurrent(name, text.substr(0, end));
}

constexpr char kVictim[] = "VICTIM.TXT";
constexpr char kVictimBytes[] = "a file nobody may overwrite\r\n";

struct OddCase {
  const char* name;
  Program program;
  std::function<void()> make;  // after the databases and parameters
  std::vector<std::string> extra_args;
  int status;
  std::vector<std::string> err_holds;  // each a part of standard error
  // What is left in the way, removed before the databases are compared.
  std::string odd_file;
};

void PrintTo(const OddCase& c, std::ostream* os) { *os << c.name; }

std::vector<OddCase> OddCases() {
  const std::string tmp = "TMP001.TXT", srt = "TMP001.SRT";
  const std::string fifo = "a FIFO, not a regular file";
  return {
      {"TwnlIndexFifo",
       Program::kTwnl,
       [] { MakeFifo("DB1/INDEX.MME"); },
       {},
       1,
       {"TWNL: Database File 1 DB1\\: Path / File access error\n"},
       "DB1/INDEX.MME"},
      {"RbrxIndexFifo",
       Program::kRbrx,
       [] { MakeFifo("DB1/INDEX.MME"); },
       {},
       1,
       {"RBRX: Database File 1 DB1\\: Path / File access error\n"},
       "DB1/INDEX.MME"},
      {"RbrxIndexLinkToNothing",
       Program::kRbrx,
       [] { MakeLink("GONE.MME", "DB1/INDEX.MME"); },
       {},
       1,
       {"RBRX: Database File 1 DB1\\: File not found\n"},
       "DB1/INDEX.MME"},
      {"RbrxCategoryFileFifo",
       Program::kRbrx,
       [] { MakeFifo("DB1/CATFILE.MME"); },
       {},
       1,
       {"An error has occured:  75 ,in section:  2700", fifo,
        "RBRX: this happened while working on Database File 1 DB1\\\n"},
       "DB1/CATFILE.MME"},
      {"RbrxReplaceListFifo",
       Program::kRbrx,
       [] { MakeFifo("RBRX.REP"); },
       {},
       1,
       {"An error has occured:  75 ,in section:  2700", fifo},
       "RBRX.REP"},
      {"RbrxColorsFifo",
       Program::kRbrx,
       [] { MakeFifo("colors.mmf"); },
       {},
       1,
       {"An error has occured:  75 ,in section:  1\n",
        "The error reported was: \"Path / File access error\"", fifo},
       "colors.mmf"},
      {"TwnlColorsFolder",
       Program::kTwnl,
       [] { fs::create_directory("colors.mmf"); },
       {},
       1,
       {"An error has occured:  75 ,in section:  1\n",
        "The error reported was: \"Path / File access error\""},
       "colors.mmf"},
      {"RbrxReportFifo",
       Program::kRbrx,
       [] { MakeFifo("CAT.TXT"); },
       {},
       1,
       {"RBRX: Output path .\\: Path / File access error\n"},
       "CAT.TXT"},
      {"TwnlReportFifo",
       Program::kTwnl,
       [] { MakeFifo("DUPES.TXT"); },
       {},
       1,
       {"TWNL: Output path .\\: Path / File access error\n"},
       "DUPES.TXT"},
      {"OrdlParameterFileFifo",
       Program::kOrdl,
       [] { MakeFifo("ORDL.PRM"); },
       {},
       1,
       {"ORDL: ORDL.PRM is not a regular file\n"},
       "ORDL.PRM"},
      {"OrdlSortedFileFifo",
       Program::kOrdl,
       [srt] { MakeFifo(srt); },
       {},
       0,
       {},
       ""},
      {"OrdlWorkFileFifo",
       Program::kOrdl,
       [tmp] { MakeFifo(tmp); },
       {},
       0,
       {},
       ""},
      {"TwnlSortedFileFifo",
       Program::kTwnl,
       [srt] { MakeFifo(srt); },
       {},
       0,
       {},
       ""},
      {"OrdlWorkFileLink",
       Program::kOrdl,
       [tmp] { MakeLink(kVictim, tmp); },
       {},
       0,
       {},
       ""},
      {"OrdlSortedFileLink",
       Program::kOrdl,
       [srt] { MakeLink(kVictim, srt); },
       {},
       0,
       {},
       ""},
      {"TwnlWorkFileLink",
       Program::kTwnl,
       [tmp] { MakeLink(kVictim, tmp); },
       {},
       0,
       {},
       ""},
      {"TwnlSortedFileLink",
       Program::kTwnl,
       [srt] { MakeLink(kVictim, srt); },
       {},
       0,
       {},
       ""},
      {"RbrxParameterFileStripped",
       Program::kRbrx,
       [] { CutParameterFile(Program::kRbrx, 11); },
       {},
       1,
       {"RBRX.PRM: 11 lines, 99 expected\n"},
       ""},
      {"OrdlParameterFileOneLine",
       Program::kOrdl,
       [] { CutParameterFile(Program::kOrdl, 1); },
       {},
       1,
       {"ORDL.PRM: 1 line, 98 expected\n"},
       ""},
      {"TwnlParameterFileOneShort",
       Program::kTwnl,
       [] { CutParameterFile(Program::kTwnl, 96); },
       {},
       1,
       {"TWNL.PRM: 96 lines, 97 expected\n"},
       ""},
      {"OrdlDryRunWithoutTmpdir",
       Program::kOrdl,
       [] {},
       {"--dry-run"},
       1,
       {"ORDL: no scratch folder in TMPDIR ",
        "/NO-TMP: No such file or "
        "directory\n"},
       ""},
  };
}

class BatchOddFilesTest : public FaultTest,
                          public testing::WithParamInterface<OddCase> {};

TEST_P(BatchOddFilesTest, NoRunWaitsWritesThroughALinkOrFailsSilently) {
  const OddCase& c = GetParam();
  if (!fs::exists(ProgramDirectory() + "/RBRX")) {
    GTEST_SKIP() << "no programs in " << ProgramDirectory();
  }
  MakeDatabases("", 60);
  WriteParameters(c.program);
  WriteCurrent(kVictim, kVictimBytes);
  // What a run that finishes must leave: the databases of the same run
  // without the odd file, which then starts again from the same ones.
  std::map<std::string, std::string> expected[2];
  if (c.status == 0) {
    fs::create_directory("REFERENCE-TMP");
    ASSERT_EQ(RunBatchProcess(c.program, {"--batch"}, "REFERENCE-TMP").status,
              0);
    for (int k = 0; k < 2; ++k) {
      expected[k] = ReadFolder(Folder(k));
      fs::remove_all(Folder(k));
      for (const auto& [name, bytes] : pristine_[k]) {
        WriteCurrent(Folder(k) + "/" + name, bytes);
      }
    }
  }
  const std::string parameter_file(ProfileOf(c.program).parameter_file);
  c.make();
  // (A FIFO is never read here: it would wait for a writer.)
  const std::string parameters =
      c.odd_file.empty() ? ReadCurrent(parameter_file) : "";
  const std::string tmpdir =
      scratch_.path() + "/" + (c.extra_args.empty() ? "TMP" : "NO-TMP");
  if (c.extra_args.empty()) fs::create_directory(tmpdir);
  std::vector<std::string> args = {"--batch"};
  args.insert(args.end(), c.extra_args.begin(), c.extra_args.end());

  const BatchOutcome run = RunBatchProcess(c.program, args, tmpdir);
  ASSERT_NE(run.status, -1) << "the run never ended: " << run.err;
  EXPECT_EQ(run.status, c.status) << run.err;
  if (run.status != 0) {
    EXPECT_NE(run.err, "") << "a failure without a line saying what failed";
    EXPECT_EQ(run.out, "");
  }
  for (const std::string& part : c.err_holds) {
    EXPECT_NE(run.err.find(part), std::string::npos)
        << "standard error lacks \"" << part << "\":\n"
        << run.err;
  }
  EXPECT_EQ(ReadCurrent(kVictim), kVictimBytes) << "written through a link";
  // A damaged parameter file is left for its owner to mend.
  if (c.odd_file.empty()) {
    EXPECT_EQ(ReadCurrent(parameter_file), parameters);
  }
  // No work file, link or FIFO of the run's own is left in the way.
  for (const char* work : {"TMP001.TXT", "TMP001.SRT"}) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(work))) << work << " is left";
  }
  if (c.extra_args.empty()) {
    EXPECT_TRUE(fs::is_empty(tmpdir));
  }

  if (!c.odd_file.empty()) {
    fs::remove(c.odd_file);
    for (int k = 0; k < 2; ++k) {
      for (const char* name : {"INDEX.MME", "CATFILE.MME"}) {
        if (c.odd_file == Folder(k) + "/" + name) {
          WriteCurrent(c.odd_file, pristine_[k].at(name));
        }
      }
    }
  }
  for (int k = 0; k < 2; ++k) {
    if (c.status == 0) {
      EXPECT_EQ(ReadFolder(Folder(k)), expected[k]) << Folder(k);
    } else if (c.program == Program::kRbrx && c.status == 1 && k == 0) {
      ExpectKept(c.program, k);  // its placeholder may stay
    } else {
      ExpectUntouched(k);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchOddFilesTest,
                         testing::ValuesIn(OddCases()),
                         [](const auto& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace reliability
