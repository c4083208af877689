// One program of the suite per database and per working folder, tried
// against a real second process holding the lock: the path screen's mark,
// a database taken between its check and the run, a second program started
// in a busy folder, and the duplicate finder on a read-only archive.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catclean/rbrx_profile.h"
#include "dupfind/twnl_profile.h"
#include "platform/dry_run.h"
#include "platform/folder_lock.h"
#include "platform/screen.h"
#include "shell/state.h"
#include "sorter/ordl_profile.h"
#include "tests/support/lock_holder.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_fixtures.h"

namespace {

using testing_support::CrLfLines;
using testing_support::Foreground;
using testing_support::kEnter;
using testing_support::kEsc;
using testing_support::kF5;
using testing_support::LockHolder;
using testing_support::MakeDatabases;
using testing_support::ParameterFileText;
using testing_support::ProgramRun;
using testing_support::RowPart;
using testing_support::ScopedDrive;
using testing_support::ScratchDirectory;

constexpr char kInUse[] = "[In use by another program]";
constexpr char kRefusal[] =
    "You can not proceed until all path errors have been corrected!";
constexpr char kParameters[] = "Please fill in the following parameters:";

struct Program {
  const shell::ProgramProfile& profile;
  std::vector<std::string> options;  // those that work on the databases
  int processing_section;
  int parameter_probe_section;
};

const Program& Rbrx() {
  static const Program p = {catclean::RbrxProfile(),
                            {"Y", "Y", "N", "N", "N", "Y", "N", "N"},
                            2700,
                            600};
  return p;
}
const Program& Ordl() {
  static const Program p = {
      sorter::OrdlProfile(), {"N", "Y", "N", "N", "N", "N", ""}, 2500, 500};
  return p;
}
const Program& Twnl() {
  static const Program p = {
      dupfind::TwnlProfile(), {"N", "Y", "N", "N", "N", "N"}, 2700, 500};
  return p;
}

std::string ParameterFile(const Program& p) {
  return std::string(p.profile.program_code) + ".PRM";
}

// A scratch folder with drive X on it and databases X:\D01\ and X:\D02\.
struct Folder {
  ScratchDirectory dir;
  ScopedDrive drive{'X', dir.path()};
  std::vector<std::string> db = MakeDatabases(dir, 2);
  std::string Linux(int k) const {
    return dir.path() + "/D0" + std::to_string(k);
  }
};

TEST(DatabaseLockTest, ADatabaseHeldByAnotherProgramIsMarkedAndRefused) {
  for (const Program* p : {&Rbrx(), &Ordl(), &Twnl()}) {
    SCOPED_TRACE(p->profile.program_code);
    Folder folder;
    folder.dir.Write(ParameterFile(*p),
                     ParameterFileText(p->options, ".\\", folder.db));
    std::optional<LockHolder> other;
    other.emplace(folder.Linux(2));
    ASSERT_TRUE(other->held());
    ProgramRun run(p->profile);
    run.Key(" ").Check([] {
      EXPECT_EQ(RowPart(9, 49, 27), std::string(27, ' '));
      EXPECT_EQ(RowPart(10, 49, 27), kInUse);
      EXPECT_EQ(Foreground(10, 49), 31);
    });
    run.Key(kF5).Check([&] {
      EXPECT_EQ(RowPart(3, 6, sizeof kRefusal - 1), kRefusal);
      EXPECT_EQ(shell::State().current_row, 2);
      other->Kill();  // the other program ends (here: crashes)
    });
    run.Key(kF5).Check(
        [] { EXPECT_EQ(RowPart(4, 8, sizeof kParameters - 1), kParameters); });
    run.Key(kEsc);
    EXPECT_TRUE(run.Run());
  }
}

// Readers share a database; a writer has it alone, also against readers.
TEST(DatabaseLockTest, TheDuplicateFinderSharesADatabaseWithOtherReaders) {
  struct Case {
    const Program* program;
    bool marked;
  } cases[] = {{&Twnl(), false}, {&Rbrx(), true}, {&Ordl(), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program->profile.program_code);
    Folder folder;
    folder.dir.Write(ParameterFile(*c.program),
                     ParameterFileText(c.program->options, ".\\", folder.db));
    LockHolder reader(folder.Linux(1), /*shared=*/true);
    ASSERT_TRUE(reader.held());
    ProgramRun run(c.program->profile);
    run.Key(" ").Check([&] {
      EXPECT_EQ(RowPart(9, 49, 27) == kInUse, c.marked) << RowPart(9, 24, 52);
    });
    run.Key(kEsc);
    EXPECT_TRUE(run.Run());
  }
}

// An INDEX.MME that is a symbolic link is worked on in the folder it leads
// to, so that folder is the database's as well: held there by another
// program, the entry is marked; passed, it is held there to the end.
TEST(DatabaseLockTest, AnIndexBehindASymbolicLinkIsLockedWhereItLeads) {
  for (const Program* p : {&Rbrx(), &Ordl(), &Twnl()}) {
    SCOPED_TRACE(p->profile.program_code);
    Folder folder;
    folder.dir.Write("LINKED/CATFILE.MME", folder.dir.Read("D01/CATFILE.MME"));
    const std::string link = folder.dir.path() + "/LINKED/INDEX.MME";
    ASSERT_EQ(symlink("../D01/INDEX.MME", link.c_str()), 0);
    folder.dir.Write(ParameterFile(*p),
                     ParameterFileText(p->options, ".\\", {"X:\\LINKED\\"}));
    std::optional<LockHolder> other;
    other.emplace(folder.Linux(1));
    ASSERT_TRUE(other->held());
    ProgramRun run(p->profile);
    run.Key(" ").Check([&] {
      EXPECT_EQ(RowPart(9, 49, 27), kInUse);
      other.reset();
    });
    run.Key(kF5).Check([&] {
      ASSERT_EQ(RowPart(4, 8, sizeof kParameters - 1), kParameters);
      LockHolder writer(folder.Linux(1));
      EXPECT_FALSE(writer.held()) << "the index's folder is not held";
    });
    run.Key(kEsc);
    EXPECT_TRUE(run.Run());
  }
}

// An entry checked and then changed to another database: from F5 on only
// the listed database is held.
TEST(DatabaseLockTest, ADatabaseNoLongerListedIsGivenUpAtF5) {
  Folder folder;
  folder.dir.Write("RBRX.PRM",
                   ParameterFileText(Rbrx().options, ".\\", {folder.db[0]}));
  ProgramRun run(catclean::RbrxProfile());
  run.Key(" ").Check([&] {
    LockHolder other(folder.Linux(1));
    EXPECT_FALSE(other.held()) << "the checked database is held";
  });
  run.Key(testing_support::kDown).Type("x:\\d02").Key(kF5).Check([&] {
    ASSERT_EQ(RowPart(4, 8, sizeof kParameters - 1), kParameters);
    LockHolder first(folder.Linux(1));
    EXPECT_TRUE(first.held()) << "the database no longer listed stays held";
    LockHolder second(folder.Linux(2));
    EXPECT_FALSE(second.held());
    LockHolder work(folder.dir.path());
    EXPECT_FALSE(work.held()) << "the current directory is given up";
  });
  run.Key(kEsc);
  EXPECT_TRUE(run.Run());
}

// The path check passed; before the run reaches the database another
// program takes it. The run ends naming it, and nothing of it is written.
TEST(DatabaseLockTest, ADatabaseTakenAfterItsCheckEndsTheRunUntouched) {
  for (const Program* p : {&Rbrx(), &Ordl(), &Twnl()}) {
    SCOPED_TRACE(p->profile.program_code);
    Folder folder;
    folder.dir.Write(ParameterFile(*p),
                     ParameterFileText(p->options, ".\\", {folder.db[0]}));
    const std::vector<std::string> before = folder.dir.List("D01");
    const std::string index = folder.dir.Read("D01/INDEX.MME");
    std::optional<LockHolder> other;
    ProgramRun run(p->profile);
    run.Key(" ").Key(kF5).Check([&] {
      ASSERT_EQ(RowPart(4, 8, sizeof kParameters - 1), kParameters);
      // As if the lock had been lost since the check.
      platform::ReleaseFolderLocks();
      other.emplace(folder.Linux(1));
      ASSERT_TRUE(other->held());
    });
    run.Key(kEnter);
    EXPECT_TRUE(run.Run());
    EXPECT_EQ(ProgramRun::TrimmedRow(5),
              "An error has occured:  70 ,in section:  " +
                  std::to_string(p->processing_section));
    EXPECT_EQ(ProgramRun::TrimmedRow(7),
              "The error reported was: \"Permission denied\"");
    EXPECT_EQ(ProgramRun::TrimmedRow(12),
              "X:\\D01\\ is in use by another program");
    EXPECT_EQ(folder.dir.List("D01"), before);
    EXPECT_EQ(folder.dir.Read("D01/INDEX.MME"), index);
  }
}

// Work files, parameter file and reports in the current directory belong
// to one program: a second one started there ends before touching them.
TEST(DatabaseLockTest, ASecondProgramInTheSameFolderEndsAtStartUp) {
  for (const Program* p : {&Rbrx(), &Ordl(), &Twnl()}) {
    SCOPED_TRACE(p->profile.program_code);
    Folder folder;
    LockHolder other(folder.dir.path());
    ASSERT_TRUE(other.held());
    ProgramRun run(p->profile);
    run.Key(" ");
    EXPECT_TRUE(run.Run());
    EXPECT_EQ(run.keys_used(), 0) << "no key is waited for";
    EXPECT_EQ(ProgramRun::TrimmedRow(5),
              "An error has occured:  70 ,in section:  " +
                  std::to_string(p->parameter_probe_section));
    EXPECT_EQ(ProgramRun::TrimmedRow(12),
              "The current directory is in use by another program of the "
              "suite");
    EXPECT_FALSE(folder.dir.Exists(ParameterFile(*p)))
        << "no parameter file is written";
  }
}

// Runs `body` as an ordinary user, so that file modes apply even to root;
// true when it ran without a test failure.
bool RunAsUser(const std::function<void()>& body) {
  if (geteuid() != 0) {
    body();
    return !testing::Test::HasFailure();
  }
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    body();
    _exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The duplicate finder never writes a database, nor does a dry run, so a
// read-only archive is fine for them; the programs that rewrite databases
// still need to write.
TEST(DatabaseLockTest, AReadOnlyArchivePassesOnlyForRunsThatOnlyRead) {
  struct Case {
    const Program* program;
    bool dry_run;
    bool passes;
  } cases[] = {{&Twnl(), false, true},
               {&Rbrx(), false, false},
               {&Ordl(), false, false},
               {&Rbrx(), true, true},
               {&Ordl(), true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program->profile.program_code) +
                 (c.dry_run ? " dry run" : ""));
    Folder folder;
    folder.dir.Write(
        ParameterFile(*c.program),
        ParameterFileText(c.program->options, ".\\", {folder.db[0]}));
    chmod(folder.dir.path().c_str(), 0777);
    chmod((folder.dir.path() + "/" + ParameterFile(*c.program)).c_str(), 0666);
    chmod((folder.Linux(1) + "/INDEX.MME").c_str(), 0444);
    chmod(folder.Linux(1).c_str(), 0555);
    EXPECT_TRUE(RunAsUser([&] {
      platform::SetDryRun(c.dry_run);
      ProgramRun run(c.program->profile);
      run.Key(" ").Check([&] {
        EXPECT_EQ(RowPart(9, 57, 19) == "[Permission denied]", !c.passes)
            << RowPart(9, 24, 52);
      });
      run.Key(kF5).Check([&] {
        EXPECT_EQ(RowPart(4, 8, sizeof kParameters - 1) == kParameters,
                  c.passes);
      });
      run.Key(kEsc);
      EXPECT_TRUE(run.Run());
      platform::EndDryRun();
    }));
    chmod(folder.Linux(1).c_str(), 0755);
  }
}

}  // namespace
