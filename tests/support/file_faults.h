// A test's hand on the platform's named file steps: while a FileFaults
// lives, every step is logged, and planned faults make chosen steps fail
// with a system error or end the process there.
#ifndef TESTS_SUPPORT_FILE_FAULTS_H_
#define TESTS_SUPPORT_FILE_FAULTS_H_

#include <functional>
#include <string>
#include <vector>

#include "platform/file_step.h"

namespace testing_support {

// The `err` a planned fault gives to end the process instead (SIGKILL).
inline constexpr int kKillHere = -1;

class FileFaults {
 public:
  FileFaults();
  ~FileFaults();
  FileFaults(const FileFaults&) = delete;
  FileFaults& operator=(const FileFaults&) = delete;

  // Step number `n` (counted from 1 over all steps since the last Clear)
  // fails with `err`.
  void FailStep(int n, int err);
  // Every `step` on a path ending in `name` ("INDEX.NEW", "DB2/INDEX.NEW")
  // fails with `err`: a file system without links is every kLink failing
  // EPERM. With `occurrence` above 0 only that one of them fails.
  void FailEvery(platform::FileStep step, const std::string& name, int err,
                 int occurrence = 0);
  // Forgets the log and starts the count again; planned faults stay.
  void Clear();

  int count() const;
  // The steps so far as "<step> <name>", e.g. "link INDEXOLD.RX0".
  std::vector<std::string> Log() const;
  // The same without the steps that only look, read or write contents
  // (open, stat, read, write, close): the order of the steps that decide
  // what a crash leaves.
  std::vector<std::string> DirectoryLog() const;
};

// Runs `body` in a forked child, as a program run that may be stopped by a
// kKillHere fault. True when the child was killed; otherwise false, with a
// test failure unless it ended normally (an error report in the child, a
// shell::ProgramEnd, counts as a failure of `what`).
bool KilledInChild(const std::function<void()>& body, const std::string& what);

}  // namespace testing_support

#endif  // TESTS_SUPPORT_FILE_FAULTS_H_
