/*
 * Sends a real signal to a forked program that has registered work files and is waiting for a
 * child, then looks at what is left on disk and in the process table. The test process stays
 * outside as the observer, because the signal must end the program. The two meet through files in
 * a temporary directory: CHILD.PID says the child is up, EARLIER.RAN that the older handler was
 * called. The test runs once for each of three signals.
 */
#include "platform/interrupt_cleanup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/child_process.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// What was there before the cleanup: the terminal's restore in the
// programs. The cleanup must hand every signal on to it.
void EarlierHandler(int) {
  // A file serves as the mark because the handler runs in another process, whose memory the test
  // cannot see. open and close may be called inside a signal handler.
  const int fd = open("EARLIER.RAN", O_WRONLY | O_CREAT, 0644);
  if (fd >= 0) close(fd);
}

class InterruptCleanupTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    std::string pattern = fs::temp_directory_path() / "interrupt-XXXXXX";
    root_ = mkdtemp(pattern.data());
    fs::current_path(root_);
    fs::create_directory("bin");
    // The number is written under another name and then moved, so the test cannot read half of it.
    // exec keeps the process number, so CHILD.PID names the sleep itself.
    std::ofstream("bin/mm-interrupt-sleeper")
        << "#!/bin/sh\necho $$ > CHILD.PID.NEW\nmv CHILD.PID.NEW CHILD.PID\n"
           "exec sleep 60\n";
    fs::permissions("bin/mm-interrupt-sleeper", fs::perms::owner_all);
  }
  void TearDown() override {
    fs::current_path(saved_);
    fs::remove_all(root_);
  }
  fs::path saved_, root_;
};

// A program in the middle of a sort: work files made, the sort child
// running. The signal ends it; nothing of the run is left behind.
TEST_P(InterruptCleanupTest, WorkFilesGoAndTheChildIsEndedAndWaitedFor) {
  const int signal_number = GetParam();
  std::ofstream("TMP001.TXT") << "work";
  std::ofstream("TMP001.SRT") << "sorted";
  std::ofstream("KEEP.TXT") << "not registered";
  const pid_t program = fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    // Changed only in the forked program, where it lets the script in bin be found by name.
    const char* path = getenv("PATH");
    setenv("PATH",
           ((root_ / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"))
               .c_str(),
           1);
    struct sigaction earlier = {};
    earlier.sa_handler = EarlierHandler;
    // Must come before InstallInterruptCleanup, which can only hand signals on to handlers it
    // finds in place.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &earlier, nullptr);
    InstallInterruptCleanup();
    RemoveOnInterrupt("TMP001.TXT");
    RemoveOnInterrupt("TMP001.SRT");
    RemoveOnInterrupt("TMP001.TXT");  // once is enough
    std::string error_line;
    RunProgram("mm-interrupt-sleeper", {}, &error_line);
    _exit(3);  // the sleeper ended by itself: not what the test wants
  }
  pid_t child = 0;
  // Waits up to 1000 times 10 ms, about ten seconds. Once the number appears, the work files are
  // registered too, because the program does that before starting the child.
  for (int i = 0; i < 1000 && child == 0; ++i) {
    std::ifstream pid_file("CHILD.PID");
    if (!(pid_file >> child)) {
      child = 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ASSERT_GT(child, 0) << "the sort child never started";
  ASSERT_EQ(kill(program, signal_number), 0);
  int status = 0;
  ASSERT_EQ(waitpid(program, &status, 0), program);
  // The program must die by the signal itself; a plain exit, even one made after cleaning up, does
  // not count.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
      << "the program ends by its signal, status " << status;
  EXPECT_FALSE(fs::exists("TMP001.TXT"));
  EXPECT_FALSE(fs::exists("TMP001.SRT"));
  EXPECT_TRUE(fs::exists("KEEP.TXT"));
  EXPECT_TRUE(fs::exists("EARLIER.RAN")) << "the earlier handler ran too";
  // Signal 0 delivers nothing and only asks whether the process exists. One that has ended but was
  // not waited for still counts as existing, so this checks both.
  const bool child_alive = kill(child, 0) == 0;
  EXPECT_FALSE(child_alive) << "the sort child runs on as an orphan";
  if (child_alive) kill(child, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptCleanupTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& param) {
                           // Gives short names such as INT, which are valid in a gtest name.
                           return std::string(sigabbrev_np(param.param));
                         });

}  // namespace
}  // namespace platform
