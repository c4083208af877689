// Runs the QSORT program itself, as the recipe programs do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "qsort/tests/qsort_test_support.h"

namespace {

struct Outcome {
  int exit_code = -1;  // -1 when the program did not exit normally
  int signal = 0;      // the signal that ended it, if one did
  std::string out;
  std::string err;
  long max_rss_kib = 0;
};

struct Launch {
  std::vector<std::string> args = {};
  std::vector<std::pair<std::string, std::string>> env = {};
  rlim_t file_size_limit = RLIM_INFINITY;
};

class QsortProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    const char* bin = std::getenv("MM_BIN_DIR");
    ASSERT_NE(bin, nullptr) << "MM_BIN_DIR is not set";
    program_ = std::string(bin) + "/QSORT";
    ASSERT_EQ(access(program_.c_str(), X_OK), 0) << program_;
  }

  // Runs QSORT in the scratch folder; its stdout and stderr go to files
  // outside it, so the folder holds only what QSORT leaves. The child is
  // made before prepare() runs, so its peak memory (kept across exec) does
  // not count the test's data; while_running gets its pid once it runs.
  Outcome Run(const Launch& launch,
              const std::function<void()>& prepare = nullptr,
              const std::function<void(pid_t)>& while_running = nullptr) {
    const std::string out_path = streams_.File("stdout");
    const std::string err_path = streams_.File("stderr");
    int go[2];
    if (pipe(go) != 0) return Outcome();
    const pid_t pid = fork();
    if (pid == 0) {
      close(go[1]);
      char byte;
      if (read(go[0], &byte, 1) != 1) _exit(127);
      if (chdir(dir_.path().c_str()) != 0) _exit(127);
      const int out =
          open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      const int err =
          open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      dup2(out, 1);
      dup2(err, 2);
      unsetenv("QSORT_BUFFER_MB");
      for (const auto& [name, value] : launch.env) {
        setenv(name.c_str(), value.c_str(), 1);
      }
      if (launch.file_size_limit != RLIM_INFINITY) {
        // A full disk, as far as the program can tell: writes past the
        // limit fail with EFBIG instead of raising SIGXFSZ.
        signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {launch.file_size_limit,
                                     launch.file_size_limit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      std::vector<char*> argv = {program_.data()};
      std::vector<std::string> args = launch.args;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(program_.c_str(), argv.data());
      _exit(127);
    }
    close(go[0]);
    if (prepare) prepare();
    if (write(go[1], "x", 1) != 1) ADD_FAILURE() << "cannot start QSORT";
    close(go[1]);
    if (while_running) while_running(pid);
    Outcome outcome;
    int status = 0;
    struct rusage usage;
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
      if (WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
      outcome.max_rss_kib = usage.ru_maxrss;
    }
    outcome.out = qs_test::ReadFile(out_path);
    outcome.err = qs_test::ReadFile(err_path);
    return outcome;
  }

  static int Lines(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
  }

  // A failure: non-zero exit, exactly one "QSORT: " line on stderr that
  // contains part, and no file left behind but those named in kept.
  void ExpectCleanFailure(const Outcome& outcome, const std::string& part,
                          const std::set<std::string>& kept) {
    EXPECT_NE(outcome.exit_code, 0);
    EXPECT_EQ(Lines(outcome.err), 1) << outcome.err;
    EXPECT_EQ(outcome.err.rfind("QSORT: ", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find(part), std::string::npos) << outcome.err;
    EXPECT_EQ(dir_.Names(), kept);
  }

  qs_test::ScratchDir dir_;
  qs_test::ScratchDir streams_;
  std::string program_;
};

TEST_F(QsortProgramTest, SortsTheWorkFileByItsNames) {
  const std::string text = qs_test::MakeWorkFile(2000, 11);
  qs_test::WriteFile(dir_.File("TMP001.TXT"), text);
  const Outcome outcome = Run({{"TMP001.TXT", "TMP001.SRT"}});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(qs_test::ReadFile(dir_.File("TMP001.SRT")),
            qs_test::ReferenceSort(text));
  EXPECT_EQ(dir_.Names(), (std::set<std::string>{"TMP001.TXT", "TMP001.SRT"}));
}

TEST_F(QsortProgramTest, InputLargerThanTheBufferStaysWithinIt) {
  // About 6 MiB of work file through a 1 MiB buffer: several runs.
  std::string text;
  const Outcome outcome =
      Run({{"TMP001.TXT", "TMP001.SRT"}, {{"QSORT_BUFFER_MB", "1"}}}, [&] {
        text = qs_test::MakeWorkFile(48000, 5);
        qs_test::WriteFile(dir_.File("TMP001.TXT"), text);
      });
  ASSERT_GT(text.size(), size_t{6} << 20);
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(qs_test::ReadFile(dir_.File("TMP001.SRT")),
            qs_test::ReferenceSort(text));
  EXPECT_EQ(dir_.Names(), (std::set<std::string>{"TMP001.TXT", "TMP001.SRT"}));
#if !defined(__SANITIZE_ADDRESS__)
  // The buffer, the merge's buffers and the program itself; far less than
  // the file.
  EXPECT_LT(outcome.max_rss_kib, 6 * 1024) << "peak RSS in KiB";
#endif
}

TEST_F(QsortProgramTest, ReadsFromAPipe) {
  const std::string text = qs_test::MakeWorkFile(20000, 4);
  ASSERT_EQ(mkfifo(dir_.File("TMP001.TXT").c_str(), 0666), 0);
  const Outcome outcome =
      Run({{"TMP001.TXT", "TMP001.SRT"}, {{"QSORT_BUFFER_MB", "1"}}}, nullptr,
          [&](pid_t) {
            const int fifo = open(dir_.File("TMP001.TXT").c_str(), O_WRONLY);
            ASSERT_GE(fifo, 0);
            EXPECT_EQ(write(fifo, text.data(), text.size()),
                      static_cast<ssize_t>(text.size()));
            close(fifo);
          });
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(qs_test::ReadFile(dir_.File("TMP001.SRT")),
            qs_test::ReferenceSort(text));
}

TEST_F(QsortProgramTest, StoppedBySignalLeavesNoFiles) {
  // Input from a pipe that stays open: the program has made runs and waits
  // for more when it is stopped.
  const std::string text = qs_test::MakeWorkFile(20000, 6);
  ASSERT_EQ(mkfifo(dir_.File("TMP001.TXT").c_str(), 0666), 0);
  const Outcome outcome =
      Run({{"TMP001.TXT", "TMP001.SRT"}, {{"QSORT_BUFFER_MB", "1"}}}, nullptr,
          [&](pid_t pid) {
            const int fifo = open(dir_.File("TMP001.TXT").c_str(), O_WRONLY);
            ASSERT_GE(fifo, 0);
            EXPECT_EQ(write(fifo, text.data(), text.size()),
                      static_cast<ssize_t>(text.size()));
            // Runs are written before the next read; wait for two files
            // beside the pipe: the output under its temporary name and a
            // run.
            for (int i = 0; i < 1000 && dir_.Names().size() < 3; ++i) {
              usleep(5000);
            }
            EXPECT_GE(dir_.Names().size(), 3u);
            kill(pid, SIGTERM);
            close(fifo);
          });
  EXPECT_EQ(outcome.signal, SIGTERM);
  EXPECT_EQ(dir_.Names(), std::set<std::string>{"TMP001.TXT"});
}

TEST_F(QsortProgramTest, HelpAndVersion) {
  const Outcome help = Run({{"--help"}});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("QSORT INPUT OUTPUT"), std::string::npos);
  EXPECT_NE(help.out.find("columns 1 to 60"), std::string::npos);
  EXPECT_NE(help.out.find("QSORT_BUFFER_MB"), std::string::npos);
  EXPECT_EQ(help.err, "");
  const Outcome version = Run({{"--version"}});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "QSORT 1.60\n");
  EXPECT_EQ(version.err, "");
}

TEST_F(QsortProgramTest, WrongArgumentsGiveTheUsage) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {"TMP001.TXT"}, {"--bogus"}, {"A", "B", "C"}};
  for (const auto& args : cases) {
    const Outcome outcome = Run({args});
    EXPECT_EQ(outcome.exit_code, 2) << args.size() << " arguments";
    EXPECT_EQ(outcome.err.rfind("QSORT: usage: QSORT INPUT OUTPUT", 0), 0u)
        << outcome.err;
    EXPECT_EQ(Lines(outcome.err), 1) << outcome.err;
    EXPECT_EQ(outcome.out, "");
  }
}

TEST_F(QsortProgramTest, MissingInputLeavesNoOutput) {
  qs_test::WriteFile(dir_.File("TMP001.SRT"), "from an earlier sort\r\n");
  const Outcome outcome = Run({{"TMP001.TXT", "TMP001.SRT"}});
  ExpectCleanFailure(outcome, "TMP001.TXT: cannot open: No such file", {});
}

TEST_F(QsortProgramTest, OutputInAMissingFolder) {
  qs_test::WriteFile(dir_.File("TMP001.TXT"), "A\r\n");
  const Outcome outcome = Run({{"TMP001.TXT", "NO_DIR/TMP001.SRT"}});
  ExpectCleanFailure(outcome, "NO_DIR/TMP001.SRT", {"TMP001.TXT"});
}

TEST_F(QsortProgramTest, FullDiskWhileWritingRunsOrOutput) {
  const std::string text = qs_test::MakeWorkFile(20000, 9);  // about 3 MiB
  qs_test::WriteFile(dir_.File("TMP001.TXT"), text);
  // Files may not grow past the limit. The write that fails is the output
  // of an in-memory sort, a run, or the output of the merge.
  const struct {
    const char* buffer_mib;
    rlim_t limit;
  } cases[] = {{"64", 512 << 10}, {"1", 512 << 10}, {"1", 2 << 20}};
  for (const auto& c : cases) {
    const Outcome outcome = Run({{"TMP001.TXT", "TMP001.SRT"},
                                 {{"QSORT_BUFFER_MB", c.buffer_mib}},
                                 c.limit});
    ExpectCleanFailure(outcome, "TMP001.SRT: cannot write", {"TMP001.TXT"});
  }
}

TEST_F(QsortProgramTest, BadBufferSettings) {
  qs_test::WriteFile(dir_.File("TMP001.TXT"), "A\r\n");
  for (const char* value : {"0", "", "abc", "12x", "-1", "4096", "99999"}) {
    const Outcome outcome =
        Run({{"TMP001.TXT", "TMP001.SRT"}, {{"QSORT_BUFFER_MB", value}}});
    ExpectCleanFailure(outcome, "QSORT_BUFFER_MB", {"TMP001.TXT"});
  }
}

}  // namespace
