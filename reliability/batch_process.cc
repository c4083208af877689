/*
 * Runs a program as a forked child whose output goes to two files, then turns its end into a
 * status and two strings. The constructor returns in the parent right after the fork, and Wait
 * polls, reaps, reads the files and removes them. Both share pid_, which is positive only while a
 * child is still to be reaped.
 */
#include "reliability/batch_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "reliability/campaign_setting.h"

namespace reliability {

BatchProcess::BatchProcess(Program program,
                           const std::vector<std::string>& args,
                           const std::string& tmpdir)
    : out_name_(tmpdir + ".out"), err_name_(tmpdir + ".err") {
  const std::string binary =
      ProgramDirectory() + "/" + std::string(ProfileOf(program).program_code);
  // The pointers borrow the storage of binary and args, so both must stay unchanged until execv.
  std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ != 0) return;
  setpgid(0, 0);
  // A run ended by SIGQUIT leaves no core file in the test's folders.
  const rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  setenv("TMPDIR", tmpdir.c_str(), 1);
  const int in = open("/dev/null", O_RDONLY);
  const int out = open(out_name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open(err_name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would run
  // and flush a second time.
  if (in < 0 || out < 0 || err < 0) _exit(126);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  execv(binary.c_str(), argv.data());
  _exit(127);
}

BatchProcess::~BatchProcess() {
  if (pid_ > 0) Wait(std::chrono::seconds(0));
}

BatchOutcome BatchProcess::Wait(std::chrono::seconds deadline) {
  BatchOutcome outcome;
  if (pid_ <= 0) return outcome;
  const auto until = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  pid_t done = 0;
  // With WNOHANG, 0 means still running, so done is 0 after the loop only when the deadline
  // passed.
  while ((done = waitpid(pid_, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (done == 0) {
    kill(-pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  } else if (WIFEXITED(status)) {
    outcome.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    // An outside SIGKILL, signal 9, gives 137.
    outcome.status = 128 + WTERMSIG(status);
  }
  // The reaped pid may be reused, so a later Wait or the destructor must not touch it.
  pid_ = -1;
  outcome.out = ReadCurrent(out_name_);
  outcome.err = ReadCurrent(err_name_);
  std::filesystem::remove(out_name_);
  std::filesystem::remove(err_name_);
  return outcome;
}

BatchOutcome RunBatchProcess(Program program,
                             const std::vector<std::string>& args,
                             const std::string& tmpdir) {
  return BatchProcess(program, args, tmpdir).Wait();
}

}  // namespace reliability
