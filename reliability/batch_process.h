// A real program of the suite run --batch as a nightly job runs it: in the
// current directory, standard input empty, its two output streams caught,
// TMPDIR chosen, in a process group of its own so that a run that never
// ends is killed with its sort child.
#ifndef RELIABILITY_BATCH_PROCESS_H_
#define RELIABILITY_BATCH_PROCESS_H_

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "reliability/program_case.h"

namespace reliability {

struct BatchOutcome {
  int status = -1;  // the exit status, 128 + the signal, -1 when it hung
  std::string out;
  std::string err;
};

class BatchProcess {
 public:
  // Starts the program with `args` (--batch among them); its streams go to
  // files beside `tmpdir`, which is its TMPDIR.
  BatchProcess(Program program, const std::vector<std::string>& args,
               const std::string& tmpdir);
  ~BatchProcess();
  BatchProcess(const BatchProcess&) = delete;
  BatchProcess& operator=(const BatchProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Waits for the end; past `deadline` the process group is killed and the
  // run counts as hung.
  BatchOutcome Wait(std::chrono::seconds deadline = std::chrono::seconds(60));

 private:
  pid_t pid_ = -1;
  std::string out_name_;
  std::string err_name_;
};

// Starts and waits.
BatchOutcome RunBatchProcess(Program program,
                             const std::vector<std::string>& args,
                             const std::string& tmpdir);

}  // namespace reliability

#endif  // RELIABILITY_BATCH_PROCESS_H_
