/*
 * Logs the file steps the platform reports to Hook and decides which of them fail. The log and the
 * plans are globals of this file, because the hook is a plain function; FileFaults only fills,
 * empties and reads them. Creating or destroying one empties both, so two must not live at once.
 * KilledInChild forks with copies of both, so step numbers in the child go on from the parent's
 * count unless Clear ran before.
 */
#include "tests/support/file_faults.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

#include "shell/program_end.h"

namespace testing_support {
namespace {

struct Planned {
  platform::FileStep step;
  std::string name;  // the end of the path
  int nth;           // of all steps; 0: chosen by step and name
  int occurrence;    // of the steps matching; 0: every one
  int err;
  int seen = 0;
};

struct Entry {
  platform::FileStep step;
  std::string name;
};

std::vector<Entry> entries;
std::vector<Planned> planned;

std::string LastName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EndsWith(const std::string& path, const std::string& name) {
  // The match must begin at a path separator: "INDEX.NEW" fits "DB2/INDEX.NEW" but not
  // "MYINDEX.NEW".
  return path.size() >= name.size() &&
         path.compare(path.size() - name.size(), name.size(), name) == 0 &&
         (path.size() == name.size() ||
          path[path.size() - name.size() - 1] == '/');
}

// A step is logged before the plans are asked, so a failing step has a number too. The first plan
// that hits decides, and plans behind it do not count that step in `seen`.
int Hook(platform::FileStep step, const std::string& path) {
  entries.push_back({step, LastName(path)});
  const int n = static_cast<int>(entries.size());
  for (Planned& p : planned) {
    // With occurrence 2, the first match raises `seen` to 1 and passes, the second fails and the
    // third passes again. With 0, `seen` is already past it and the second test hits each time.
    bool hit = p.nth > 0 ? p.nth == n
                         : p.step == step && EndsWith(path, p.name) &&
                               (++p.seen == p.occurrence || p.occurrence == 0);
    if (!hit) continue;
    if (p.err == kKillHere) raise(SIGKILL);
    return p.err;
  }
  return 0;
}

bool Shapes(platform::FileStep step) {
  switch (step) {
    case platform::FileStep::kOpen:
    case platform::FileStep::kStat:
    case platform::FileStep::kRead:
    case platform::FileStep::kWrite:
    case platform::FileStep::kClose:
      return false;
    default:
      return true;
  }
}

std::vector<std::string> Texts(bool only_shaping) {
  std::vector<std::string> texts;
  for (const Entry& e : entries) {
    if (only_shaping && !Shapes(e.step)) continue;
    texts.push_back(std::string(platform::FileStepName(e.step)) + " " + e.name);
  }
  return texts;
}

}  // namespace

FileFaults::FileFaults() {
  entries.clear();
  planned.clear();
  platform::SetFileStepHook(Hook);
}

FileFaults::~FileFaults() {
  platform::SetFileStepHook(nullptr);
  entries.clear();
  planned.clear();
}

void FileFaults::FailStep(int n, int err) {
  // The step and the empty name are fillers: Hook compares only the number when `nth` is above 0.
  planned.push_back({platform::FileStep::kOpen, "", n, 0, err});
}

void FileFaults::FailEvery(platform::FileStep step, const std::string& name,
                           int err, int occurrence) {
  planned.push_back({step, name, 0, occurrence, err});
}

void FileFaults::Clear() { entries.clear(); }

int FileFaults::count() const { return static_cast<int>(entries.size()); }

std::vector<std::string> FileFaults::Log() const { return Texts(false); }

std::vector<std::string> FileFaults::DirectoryLog() const {
  return Texts(true);
}

bool KilledInChild(const std::function<void()>& body, const std::string& what) {
  const pid_t pid = fork();
  if (pid == 0) {
    try {
      body();
    } catch (const shell::ProgramEnd&) {
      _exit(3);  // an error report
    }
    // _exit skips the exit handlers and stdio buffers copied from the test process, which would
    // otherwise run or be written twice.
    _exit(0);
  }
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << what << " failed";
  return false;
}

}  // namespace testing_support
