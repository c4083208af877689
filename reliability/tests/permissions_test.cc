// Files the programs rewrite keep the mode the user gave them: a database
// shared by a group stays shared, settings kept private stay private.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "reliability/tests/fault_fixture.h"

namespace reliability {
namespace {

struct Rewritten {
  std::string name;  // under the scratch directory
  mode_t mode;
};

class PermissionsTest : public FaultTest {
 protected:
  // Fresh databases and the program's settings, and a first run that
  // makes the files it keeps beside them.
  void FirstRun(Program program) {
    std::filesystem::remove_all(scratch_.path() + "/DB1");
    std::filesystem::remove_all(scratch_.path() + "/DB2");
    MakeDatabases("", 40);
    WriteParameters(program);
    ASSERT_EQ(RunCase(program).outcome, Outcome::kFinished);
  }

  mode_t ModeOf(const std::string& name) {
    struct stat st;
    EXPECT_EQ(stat((scratch_.path() + "/" + name).c_str(), &st), 0) << name;
    return st.st_mode & 07777;
  }
};

TEST_F(PermissionsTest, RewrittenFilesKeepTheirMode) {
  struct Case {
    Program program;
    std::vector<Rewritten> files;
  } cases[] = {
      {Program::kRbrx,
       {{"DB1/INDEX.MME", 0660},
        {"DB2/INDEX.MME", 0604},
        {"RBRX.PRM", 0600},
        {"RBRX.REP", 0640}}},
      {Program::kOrdl,
       {{"DB1/INDEX.MME", 0660}, {"DB2/INDEX.MME", 0640}, {"ORDL.PRM", 0600}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ProfileOf(c.program).program_code));
    FirstRun(c.program);
    for (const Rewritten& f : c.files) {
      ASSERT_EQ(chmod((scratch_.path() + "/" + f.name).c_str(), f.mode), 0)
          << f.name;
    }
    ASSERT_EQ(RunCase(c.program).outcome, Outcome::kFinished);
    for (const Rewritten& f : c.files) {
      EXPECT_EQ(ModeOf(f.name), f.mode) << f.name;
    }
    EXPECT_TRUE(ExpectKept(c.program, 0));
  }
}

// A run as root (a nightly job from root's crontab) must not leave the
// user's own files owned by root: they keep their owner and group.
TEST_F(PermissionsTest, RewrittenFilesKeepTheirOwnerInARunAsRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file an owner";
  constexpr uid_t kOwner = 4321;
  constexpr gid_t kGroup = 4322;
  const struct {
    Program program;
    std::vector<std::string> files;
  } cases[] = {
      {Program::kRbrx,
       {"DB1/INDEX.MME", "DB2/INDEX.MME", "RBRX.PRM", "RBRX.REP"}},
      {Program::kOrdl, {"DB1/INDEX.MME", "DB2/INDEX.MME", "ORDL.PRM"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ProfileOf(c.program).program_code));
    FirstRun(c.program);
    for (const std::string& name : c.files) {
      ASSERT_EQ(chown((scratch_.path() + "/" + name).c_str(), kOwner, kGroup),
                0)
          << name;
    }
    ASSERT_EQ(RunCase(c.program).outcome, Outcome::kFinished);
    for (const std::string& name : c.files) {
      struct stat st;
      ASSERT_EQ(stat((scratch_.path() + "/" + name).c_str(), &st), 0) << name;
      EXPECT_EQ(st.st_uid, kOwner) << name;
      EXPECT_EQ(st.st_gid, kGroup) << name;
    }
    EXPECT_TRUE(ExpectKept(c.program, 0));
  }
}

}  // namespace
}  // namespace reliability
