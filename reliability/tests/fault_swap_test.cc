// The whole programs with each step of the swap of their second database
// failing, with every error a disk gives, on a file system with hard links
// and on one without: the run ends in the error report naming the error,
// never on the success screen; the first database stays done, the second
// keeps its old index live, nothing is lost, and no backup is a second name
// of a live index.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/file_step.h"
#include "reliability/tests/fault_fixture.h"
#include "tests/support/file_faults.h"

namespace reliability {
namespace {

using platform::FileStep;
using testing_support::FileFaults;

struct SwapStep {
  FileStep step;
  std::string name;  // under the second database
  int occurrence;    // of that step on that name; 0 for the first
};

std::vector<SwapStep> StepsOf(Program program, bool links) {
  const std::string slot = "INDEXOLD." + std::string(BackupCodeOf(program));
  std::vector<SwapStep> steps = {
      {FileStep::kChangeMode, "INDEX.NEW", 0},
      {FileStep::kSyncFile, "INDEX.NEW", 0},
      {FileStep::kRemove, slot + "0", 0},
      {FileStep::kSyncDirectory, "", 1},
      {FileStep::kRenameOver, "INDEX.MME", 0},
      {FileStep::kSyncDirectory, "", 2},
  };
  if (links) {
    steps.push_back({FileStep::kLink, slot + "0", 0});
  } else {
    steps.push_back({FileStep::kCreate, slot + "_", 0});
    steps.push_back({FileStep::kWrite, slot + "_", 0});
    steps.push_back({FileStep::kSyncFile, slot + "_", 0});
    steps.push_back({FileStep::kRename, slot + "0", 0});
  }
  return steps;
}

class SwapFaultTest : public FaultTest {
 protected:
  void ExpectNoBackupSharesTheIndex(int k) {
    struct stat live;
    const std::string folder = scratch_.path() + "/" + Folder(k);
    ASSERT_EQ(stat((folder + "/INDEX.MME").c_str(), &live), 0);
    for (const auto& [name, bytes] : ReadFolder(Folder(k))) {
      if (name == "INDEX.MME") continue;
      struct stat st;
      ASSERT_EQ(stat((folder + "/" + name).c_str(), &st), 0);
      EXPECT_NE(st.st_ino, live.st_ino) << Folder(k) << "/" << name;
    }
  }
};

TEST_F(SwapFaultTest, EveryFailingStepOfTheSwapEndsInTheReport) {
  const int kErrors[] = {ENOSPC, EIO, EACCES, EROFS, ENOENT};
  int runs = 0;
  for (Program program : {Program::kRbrx, Program::kOrdl}) {
    const int section = program == Program::kRbrx ? 2700 : 2900;
    for (bool links : {true, false}) {
      for (const SwapStep& s : StepsOf(program, links)) {
        for (int err : kErrors) {
          SCOPED_TRACE(std::string(ProfileOf(program).program_code) +
                       (links ? ", links, " : ", no links, ") +
                       std::string(platform::FileStepName(s.step)) + " " +
                       s.name + " #" + std::to_string(s.occurrence) + ", " +
                       strerror(err));
          std::filesystem::remove_all(scratch_.path() + "/DB1");
          std::filesystem::remove_all(scratch_.path() + "/DB2");
          MakeDatabases("", 40);
          WriteParameters(program);
          CaseRun run;
          {
            FileFaults faults;
            if (!links)
              faults.FailEvery(
                  FileStep::kLink,
                  "INDEXOLD." + std::string(BackupCodeOf(program)) + "0",
                  EPERM);
            faults.FailEvery(s.step,
                             Folder(1) + (s.name.empty() ? "" : "/") + s.name,
                             err, s.occurrence);
            run = RunCase(program);
          }
          ++runs;
          ExpectReport(run, platform::DosErrorFromErrno(err, false), section);
          EXPECT_TRUE(ExpectKept(program, 0)) << "the first database is undone";
          const bool rewritten = ExpectKept(program, 1);
          // Only the last step comes after the new index is live.
          EXPECT_EQ(rewritten,
                    s.step == FileStep::kSyncDirectory && s.occurrence == 2);
          ExpectNoBackupSharesTheIndex(0);
          ExpectNoBackupSharesTheIndex(1);
          if (HasFailure()) return;
        }
      }
    }
  }
  EXPECT_EQ(runs, 2 * (7 + 10) * 5);
}

}  // namespace
}  // namespace reliability
