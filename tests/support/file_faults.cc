#include "tests/support/file_faults.h"

#include <signal.h>

#include <utility>

namespace testing_support {
namespace {

struct Planned {
  platform::FileStep step;
  std::string name;  // empty: any
  int nth;           // 0: every one matching
  int err;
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

int Hook(platform::FileStep step, const std::string& path) {
  entries.push_back({step, LastName(path)});
  const int n = static_cast<int>(entries.size());
  for (const Planned& p : planned) {
    bool hit = p.nth > 0 ? p.nth == n
                         : p.step == step && p.name == entries.back().name;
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
  planned.push_back({platform::FileStep::kOpen, "", n, err});
}

void FileFaults::FailEvery(platform::FileStep step, const std::string& name,
                           int err) {
  planned.push_back({step, name, 0, err});
}

void FileFaults::Clear() { entries.clear(); }

int FileFaults::count() const { return static_cast<int>(entries.size()); }

std::vector<std::string> FileFaults::Log() const { return Texts(false); }

std::vector<std::string> FileFaults::DirectoryLog() const {
  return Texts(true);
}

}  // namespace testing_support
