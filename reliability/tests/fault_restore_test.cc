// --restore under faults, kills and interrupts, with hard links and
// without: every file step of a restore failing in turn with each error a
// disk gives, the process killed before each step, and SIGTERM at each
// step. After each, the live INDEX.MME is the index it was or the backup,
// nothing is lost, no backup is a second name of the live index, the last
// line says exactly which index is live and where the other one is, and
// the restore of the backup by the name that line gives finishes the job.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catclean/rbrx_profile.h"
#include "platform/failure.h"
#include "platform/file_step.h"
#include "platform/interrupt_cleanup.h"
#include "shell/index_command_run.h"
#include "shell/state.h"
#include "sorter/ordl_profile.h"
#include "tests/support/file_faults.h"
#include "tests/support/program_run.h"

namespace reliability {
namespace {

using testing_support::FileFaults;

struct Program {
  std::string name;
  const shell::ProgramProfile& (*profile)();
  std::string code;
};
const Program kPrograms[] = {{"RBRX", catclean::RbrxProfile, "RX"},
                             {"ORDL", sorter::OrdlProfile, "DL"}};

std::string Index(int recipes, char fill) {
  return std::string(634 * static_cast<size_t>(recipes + 1), fill);
}

// The last line of a text.
std::string LastLine(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  const size_t start = trimmed.rfind('\n');
  return start == std::string::npos ? trimmed : trimmed.substr(start + 1);
}

// The backup name that follows `lead` in `line`, or "".
std::string NameAfter(const std::string& line, const std::string& lead) {
  const size_t at = line.find(lead);
  if (at == std::string::npos) return "";
  return line.substr(at + lead.size(), 12);
}

class RestoreFaultTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetFileStepHook(nullptr); }
  void TearDown() override { platform::SetFailureHandler(nullptr); }

  std::string Slot(int n) const {
    return "INDEXOLD." + program_.code + std::to_string(n);
  }
  std::string Backup() const { return Slot(1); }

  // Two backups, the placeholder and the INDEX.NEW of an interrupted run.
  void MakeDatabase() {
    std::filesystem::remove_all(scratch_.path() + "/DB");
    scratch_.Write("DB/INDEX.MME", live_);
    scratch_.Write("DB/" + Slot(0), backup0_);
    scratch_.Write("DB/" + Slot(1), backup1_);
    scratch_.Write("DB/" + Slot(2), "");
    scratch_.Write("DB/INDEX.NEW", Index(9, 'N'));
  }

  void PlanFileSystem(FileFaults& faults) const {
    if (!links_) {
      faults.FailEvery(platform::FileStep::kLink, Slot(0), EPERM);
    }
  }

  // The restore of `name`: its status, its two streams.
  int Restore(const std::string& name, std::string* out, std::string* err) {
    char* out_data = nullptr;
    char* err_data = nullptr;
    size_t out_size = 0;
    size_t err_size = 0;
    FILE* out_file = open_memstream(&out_data, &out_size);
    FILE* err_file = open_memstream(&err_data, &err_size);
    const int status = shell::RunRestoreCommand(program_.profile(), "DB", name,
                                                out_file, err_file);
    std::fclose(out_file);
    std::fclose(err_file);
    *out = std::string(out_data, out_size);
    *err = std::string(err_data, err_size);
    std::free(out_data);
    std::free(err_data);
    return status;
  }

  std::map<std::string, std::string> Files() { return scratch_.Contents("DB"); }

  // What must hold whatever stopped the restore. Only a kill (`killed`)
  // leaves a second name of the live index (between the link and the
  // rename of the swap) or a copy cut short (without links), which the
  // next restore or run takes away.
  void ExpectNothingLost(bool killed = false) {
    std::map<std::string, std::string> files = Files();
    ASSERT_TRUE(files.count("INDEX.MME"));
    EXPECT_TRUE(files["INDEX.MME"] == live_ || files["INDEX.MME"] == backup1_);
    std::set<std::string> kept;
    struct stat live;
    ASSERT_EQ(stat((scratch_.path() + "/DB/INDEX.MME").c_str(), &live), 0);
    for (const auto& [name, bytes] : files) {
      if (name == "INDEX.NEW") continue;
      // A copy cut short by a kill is left for the next one to remove.
      if (name == "INDEXOLD." + program_.code + "_" && killed) continue;
      EXPECT_NE(name, "INDEXOLD." + program_.code + "_") << "a copy is left";
      kept.insert(bytes);
      if (name == "INDEX.MME" || bytes.empty()) continue;
      EXPECT_TRUE(bytes == live_ || bytes == backup0_ || bytes == backup1_)
          << name << " is no whole index";
      struct stat st;
      ASSERT_EQ(stat((scratch_.path() + "/DB/" + name).c_str(), &st), 0);
      EXPECT_FALSE(st.st_ino == live.st_ino && !killed)
          << name << " is a second name of the live index";
    }
    EXPECT_TRUE(kept.count(live_)) << "the index replaced is lost";
    EXPECT_TRUE(kept.count(backup0_)) << "a backup is lost";
    EXPECT_TRUE(kept.count(backup1_)) << "the backup is lost";
  }

  // `line` says which index is live and where the other is, as the files
  // have it. Returns the name the backup has when it is not live, else "".
  std::string ExpectLineTellsTheFiles(const std::string& line) {
    std::map<std::string, std::string> files = Files();
    const std::string lead = program_.name + ": " + Backup() + " ";
    EXPECT_EQ(line.rfind(lead, 0), 0u) << line;
    if (line.find(" is the live index of DB again (4 recipes)") !=
        std::string::npos) {
      EXPECT_EQ(files["INDEX.MME"], backup1_) << line;
      EXPECT_NE(line.find("the index it replaced (5 recipes) is " + Slot(0)),
                std::string::npos)
          << line;
      EXPECT_EQ(files[Slot(0)], live_) << line;
      const std::string now = NameAfter(line, "the backup itself is now ");
      EXPECT_EQ(files[now], backup1_) << line;
      return "";
    }
    // Only a failure to look at the live index leaves its size unknown.
    EXPECT_TRUE(line.find(" was not restored; INDEX.MME of DB is still the "
                          "index it was (5 recipes), ") != std::string::npos ||
                line.ends_with(" was not restored; INDEX.MME of DB is still "
                               "the index it was, nothing was moved"))
        << line;
    EXPECT_EQ(files["INDEX.MME"], live_) << line;
    std::string now = NameAfter(line, "the backup is now ");
    if (now.empty()) now = NameAfter(line, "the backup is still ");
    if (now.empty()) {
      EXPECT_TRUE(line.ends_with(", nothing was moved")) << line;
      now = Backup();
    }
    EXPECT_EQ(files[now], backup1_) << line;
    return now;
  }

  // What a user does next: restores the backup by the name the last line
  // gave, which finishes the job.
  void ExpectTheLineLeadsToTheBackup(const std::string& line) {
    const std::string name = ExpectLineTellsTheFiles(line);
    if (name.empty() || HasFailure()) return;
    std::string out, err;
    FileFaults faults;
    PlanFileSystem(faults);
    ASSERT_EQ(Restore(name, &out, &err), 0) << err;
    EXPECT_EQ(scratch_.Read("DB/INDEX.MME"), backup1_);
    EXPECT_EQ(scratch_.Read("DB/" + Slot(0)), live_);
    EXPECT_FALSE(scratch_.Exists("DB/INDEX.NEW"));
    ExpectNothingLost();
  }

  std::map<std::string, std::string> Done() const {
    return {{"INDEX.MME", backup1_},
            {Slot(0), live_},
            {Slot(1), backup0_},
            {Slot(2), backup1_}};
  }

  // The steps of an unharmed restore.
  std::vector<std::string> Steps() {
    MakeDatabase();
    FileFaults faults;
    PlanFileSystem(faults);
    std::string out, err;
    EXPECT_EQ(Restore(Backup(), &out, &err), 0) << err;
    EXPECT_EQ(Files(), Done());
    EXPECT_EQ(out, program_.name + ": " + Backup() +
                       " is the live index of DB again (4 recipes); the "
                       "index it replaced (5 recipes) is " +
                       Slot(0) + ", the backup itself is now " + Slot(2) +
                       "\n");
    return faults.Log();
  }

  testing_support::ScratchDirectory scratch_;
  Program program_ = kPrograms[0];
  bool links_ = true;
  const std::string live_ = Index(5, 'L');
  const std::string backup0_ = Index(3, '0');
  const std::string backup1_ = Index(4, '1');
};

TEST_F(RestoreFaultTest, AnyFailingStepEndsInTheReportSayingWhatIsLive) {
  const int kErrors[] = {ENOSPC, EIO, EACCES, EROFS};
  int runs = 0, reports = 0, backup_live = 0;
  for (const Program& program : kPrograms) {
    for (bool links : {true, false}) {
      program_ = program;
      links_ = links;
      const std::vector<std::string> steps = Steps();
      ASSERT_GT(steps.size(), 15u);
      for (size_t k = 1; k <= steps.size(); ++k) {
        for (int err : kErrors) {
          SCOPED_TRACE(program.name + (links ? ", links, " : ", no links, ") +
                       steps[k - 1] + " (step " + std::to_string(k) +
                       ") failing with " + strerror(err));
          MakeDatabase();
          ++runs;
          std::string out, err_text;
          int status;
          {
            FileFaults faults;
            PlanFileSystem(faults);
            faults.FailStep(static_cast<int>(k), err);
            status = Restore(Backup(), &out, &err_text);
          }
          ExpectNothingLost();
          if (status == 0) {
            // Without links the link fails already, and is copied round.
            EXPECT_TRUE(!links && steps[k - 1].starts_with("link "))
                << "a failure went unreported: " << out;
            EXPECT_EQ(Files(), Done());
            continue;
          }
          ++reports;
          EXPECT_EQ(status, 1);
          EXPECT_EQ(shell::State().error_code,
                    platform::DosErrorFromErrno(err, false))
              << err_text;
          EXPECT_EQ(out, "");
          const std::string line = LastLine(err_text);
          backup_live += line.find("live index of DB again") != line.npos;
          ExpectTheLineLeadsToTheBackup(line);
          if (HasFailure()) return;
        }
      }
    }
  }
  std::printf(
      "restore fault campaign: %d runs, %d error reports (%d with the backup "
      "live)\n",
      runs, reports, backup_live);
}

TEST_F(RestoreFaultTest, KilledBeforeAnyStepNothingIsLost) {
  int kills = 0;
  for (const Program& program : kPrograms) {
    for (bool links : {true, false}) {
      program_ = program;
      links_ = links;
      const std::vector<std::string> step_names = Steps();
      const size_t steps = step_names.size();
      for (size_t k = 1; k <= steps + 1; ++k) {
        SCOPED_TRACE(program.name + (links ? ", links" : ", no links") +
                     ", killed at step " + std::to_string(k));
        MakeDatabase();
        const bool killed = testing_support::KilledInChild(
            [&] {
              FileFaults faults;
              PlanFileSystem(faults);
              faults.FailStep(static_cast<int>(k), testing_support::kKillHere);
              std::string out, err;
              Restore(Backup(), &out, &err);
            },
            "the restore");
        if (!killed) {
          // Without links the link fails before it could be killed.
          EXPECT_TRUE((!links && k <= steps &&
                       step_names[k - 1].starts_with("link ")) ||
                      k == steps + 1)
              << "a kill went unseen";
          continue;
        }
        ++kills;
        ExpectNothingLost(/*killed=*/true);
        // Where the backup is now, to put it back.
        std::string now;
        for (const auto& [name, bytes] : Files()) {
          if (bytes == backup1_ && name != "INDEX.MME" && name != "INDEX.NEW") {
            now = name;
          }
        }
        if (scratch_.Read("DB/INDEX.MME") != backup1_) {
          ASSERT_FALSE(now.empty());
          std::string out, err;
          FileFaults faults;
          PlanFileSystem(faults);
          ASSERT_EQ(Restore(now, &out, &err), 0) << err;
        }
        EXPECT_EQ(scratch_.Read("DB/INDEX.MME"), backup1_);
        ExpectNothingLost();
        if (HasFailure()) return;
      }
    }
  }
  std::printf("restore kill campaign: %d kills\n", kills);
}

int term_at = 0;
int term_count = 0;
int TermAt(platform::FileStep, const std::string&) {
  if (++term_count == term_at) raise(SIGTERM);
  return 0;
}

// SIGTERM (as SIGINT, SIGHUP and SIGQUIT) at any step: the part-made copy
// goes, and the line the interruption ends with says what is live.
TEST_F(RestoreFaultTest, InterruptedAtAnyStepItSaysWhatIsLive) {
  int interrupts = 0, backup_live = 0;
  for (const Program& program : kPrograms) {
    program_ = program;
    const size_t steps = Steps().size();
    for (size_t k = 1; k <= steps; ++k) {
      SCOPED_TRACE(program.name + ", SIGTERM at step " + std::to_string(k));
      MakeDatabase();
      const std::string note = scratch_.path() + "/note.txt";
      const pid_t pid = fork();
      if (pid == 0) {
        const int fd = open(note.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        platform::InstallInterruptCleanup();
        term_count = 0;
        term_at = static_cast<int>(k);
        platform::SetFileStepHook(TermAt);
        std::string out, err;
        Restore(Backup(), &out, &err);
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
          << "the restore was not interrupted";
      ExpectNothingLost();
      // Only the leftover of the run before may be there.
      if (scratch_.Exists("DB/INDEX.NEW")) {
        EXPECT_EQ(scratch_.Read("DB/INDEX.NEW"), Index(9, 'N'));
      }
      const std::string line = LastLine(scratch_.Read("note.txt"));
      ++interrupts;
      backup_live += line.find("live index of DB again") != line.npos;
      ExpectTheLineLeadsToTheBackup(line);
      if (HasFailure()) return;
    }
  }
  std::printf("restore interrupts: %d, %d with the backup live\n", interrupts,
              backup_live);
}

}  // namespace
}  // namespace reliability
