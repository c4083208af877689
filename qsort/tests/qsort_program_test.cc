// Runs the QSORT program itself, as the recipe programs do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
  std::string stdin_path = "/dev/null";
  off_t stdin_offset = 0;        // where standard input stands at the start
  std::string stdout_path = "";  // "": a file the outcome shows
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
    const std::string out_path = launch.stdout_path.empty()
                                     ? streams_.File("stdout")
                                     : launch.stdout_path;
    const std::string err_path = streams_.File("stderr");
    int go[2];
    if (pipe(go) != 0) return Outcome();
    const pid_t pid = fork();
    if (pid == 0) {
      close(go[1]);
      char byte;
      if (read(go[0], &byte, 1) != 1) _exit(127);
      if (chdir(dir_.path().c_str()) != 0) _exit(127);
      const int in = open(launch.stdin_path.c_str(), O_RDONLY);
      if (launch.stdin_offset > 0) lseek(in, launch.stdin_offset, SEEK_SET);
      const int out =
          open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      dup2(in, 0);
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
    if (launch.stdout_path.empty()) outcome.out = qs_test::ReadFile(out_path);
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

// A work file gathered from databases sorted each on its own: from a file
// it is merged from its stretches, making no run though it is six times
// the buffer; from a pipe it is sorted in runs. Both give the stable sort.
TEST_F(QsortProgramTest, SortedStretchesMergedFromAFileSortedFromAPipe) {
  const Launch launch = {{"TMP001.TXT", "TMP001.SRT"},
                         {{"QSORT_BUFFER_MB", "1"}}};
  qs_test::FilesMade from_file(dir_.path(), "TMP001.TXT");
  ASSERT_TRUE(from_file.ok());
  std::string text;
  const Outcome merged = Run(launch, [&] {
    text = qs_test::MakeStretches(qs_test::MakeWorkFile(48000, 8), 10, 3);
    qs_test::WriteFile(dir_.File("TMP001.TXT"), text);
  });
  ASSERT_GT(text.size(), size_t{6} << 20);
  ASSERT_EQ(qs_test::ReferenceStretchBounds(text).size(), 11u);
  const std::string sorted = qs_test::ReferenceSort(text);
  EXPECT_EQ(merged.exit_code, 0) << merged.err;
  EXPECT_EQ(qs_test::ReadFile(dir_.File("TMP001.SRT")), sorted);
  EXPECT_EQ(from_file.Count(), 1) << "the output only";
  EXPECT_EQ(dir_.Names(), (std::set<std::string>{"TMP001.TXT", "TMP001.SRT"}));
#if !defined(__SANITIZE_ADDRESS__)
  // No sort buffer: the merge's readers and writers, and the program.
  EXPECT_LT(merged.max_rss_kib, 9 * 1024) << "peak RSS in KiB";
#endif
  unlink(dir_.File("TMP001.TXT").c_str());
  unlink(dir_.File("TMP001.SRT").c_str());
  ASSERT_EQ(mkfifo(dir_.File("TMP001.TXT").c_str(), 0666), 0);
  qs_test::FilesMade from_pipe(dir_.path(), "TMP001.TXT");
  const Outcome piped = Run(launch, nullptr, [&](pid_t) {
    const int fifo = open(dir_.File("TMP001.TXT").c_str(), O_WRONLY);
    ASSERT_GE(fifo, 0);
    EXPECT_EQ(write(fifo, text.data(), text.size()),
              static_cast<ssize_t>(text.size()));
    close(fifo);
  });
  EXPECT_EQ(piped.exit_code, 0) << piped.err;
  EXPECT_EQ(qs_test::ReadFile(dir_.File("TMP001.SRT")), sorted);
  EXPECT_GT(from_pipe.Count(), 1) << "runs as well";
}

// Standard input redirected from a file that was partly read already: the
// lines from where it stands are sorted, whether merged or sorted in
// memory, into a file or standard output.
TEST_F(QsortProgramTest, StandardInputFromWhereItStands) {
  const std::string first = "ZZZ ALREADY READ\r\n";
  const std::string random = qs_test::MakeWorkFile(3000, 13);
  for (const std::string& rest :
       {random, qs_test::MakeStretches(random, 3, 1)}) {
    const std::string expected = qs_test::ReferenceSort(rest);
    const std::string input = streams_.File("input");
    qs_test::WriteFile(input, first + rest);
    for (const std::string output : {"TMP001.SRT", "-"}) {
      Launch launch{{"-", output}};
      launch.stdin_path = input;
      launch.stdin_offset = static_cast<off_t>(first.size());
      const Outcome outcome = Run(launch);
      EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
      EXPECT_EQ(
          output == "-" ? outcome.out : qs_test::ReadFile(dir_.File(output)),
          expected)
          << output;
    }
  }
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
  EXPECT_NE(help.out.find("QSORT [--] INPUT OUTPUT"), std::string::npos);
  EXPECT_NE(help.out.find("columns 1 to 60"), std::string::npos);
  EXPECT_NE(help.out.find("QSORT_BUFFER_MB"), std::string::npos);
  EXPECT_EQ(help.err, "");
  for (const char* option : {"--version", "-V"}) {
    const Outcome version = Run({{option}});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out,
              "QSORT 1.60\n"
              "Copyright (c) 2026 the Rubrix, Ordelle and Twinlo authors\n"
              "Free software under the MIT licence: you may change it and pass "
              "it on.\n"
              "There is NO WARRANTY, to the extent permitted by law.\n");
    EXPECT_EQ(version.err, "");
  }
  EXPECT_EQ(Run({{"-h"}}).out, help.out);
}

TEST_F(QsortProgramTest, HelpAndVersionReportAFailedWrite) {
  for (const char* option : {"--help", "--version"}) {
    Launch launch{{option}};
    launch.stdout_path = "/dev/full";
    const Outcome outcome = Run(launch);
    EXPECT_EQ(outcome.exit_code, 1) << option;
    EXPECT_EQ(outcome.err,
              "QSORT: cannot write to standard output: No space left on "
              "device\n");
  }
}

TEST_F(QsortProgramTest, WrongArgumentsGiveOneLineAndAPointerToHelp) {
  const struct {
    std::vector<std::string> args;
    const char* line;
  } cases[] = {
      {{}, "QSORT: missing INPUT and OUTPUT"},
      {{"TMP001.TXT"}, "QSORT: missing OUTPUT after INPUT"},
      {{"--", "TMP001.TXT"}, "QSORT: missing OUTPUT after INPUT"},
      {{"--bogus"}, "QSORT: unknown option '--bogus'"},
      {{"-x", "A", "B"}, "QSORT: unknown option '-x'"},
      {{"A", "B", "C"}, "QSORT: one file too many: 'C'"},
      {{"--help", "A"}, "QSORT: --help takes no files"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run({c.args});
    EXPECT_EQ(outcome.exit_code, 2) << c.line;
    EXPECT_EQ(outcome.err, std::string(c.line) + "\nTry 'QSORT --help'.\n");
    EXPECT_EQ(outcome.out, "");
  }
}

TEST_F(QsortProgramTest, OptionsCountOnlyFirstAndEndAtTwoDashes) {
  // After "--", and anywhere but first, a leading dash is part of a name.
  const std::string text = "b\r\na\r\n";
  qs_test::WriteFile(dir_.File("-x"), text);
  const Outcome dashes = Run({{"--", "-x", "--help"}});
  EXPECT_EQ(dashes.exit_code, 0) << dashes.err;
  EXPECT_EQ(qs_test::ReadFile(dir_.File("--help")), "a\r\nb\r\n");
  EXPECT_EQ(dashes.out, "");
}

TEST_F(QsortProgramTest, DashIsStandardInputAndOutput) {
  // A 1 MiB buffer makes runs; with the output not a file they go to
  // TMPDIR, and leave nothing there.
  const std::string text = qs_test::MakeWorkFile(20000, 12);
  const std::string input = streams_.File("input");
  qs_test::WriteFile(input, text);
  Launch launch{{"-", "-"},
                {{"QSORT_BUFFER_MB", "1"}, {"TMPDIR", dir_.path()}}};
  launch.stdin_path = input;
  const Outcome outcome = Run(launch);
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, qs_test::ReferenceSort(text));
  EXPECT_EQ(dir_.Names(), std::set<std::string>{});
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

TEST_F(QsortProgramTest, FullDiskWhileMergingStretches) {
  // Merged by one thread (about 3 MiB) and in parts by several (about 11).
  for (const int lines : {20000, 80000}) {
    const std::string text =
        qs_test::MakeStretches(qs_test::MakeWorkFile(lines, 9), 5, 4);
    qs_test::WriteFile(dir_.File("TMP001.TXT"), text);
    for (const rlim_t limit : {rlim_t{512} << 10, rlim_t{2} << 20}) {
      const Outcome outcome = Run({{"TMP001.TXT", "TMP001.SRT"}, {}, limit});
      ExpectCleanFailure(outcome, "TMP001.SRT: cannot write", {"TMP001.TXT"});
    }
    // And it does go through with room for it.
    const Outcome outcome = Run({{"TMP001.TXT", "TMP001.SRT"}});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(qs_test::ReadFile(dir_.File("TMP001.SRT")),
              qs_test::ReferenceSort(text));
    unlink(dir_.File("TMP001.SRT").c_str());
  }
}

TEST_F(QsortProgramTest, BadBufferSettings) {
  qs_test::WriteFile(dir_.File("TMP001.TXT"), "A\r\n");
  for (const char* value : {"0", " ", "abc", "12x", "-1", "4096", "99999"}) {
    const Outcome outcome =
        Run({{"TMP001.TXT", "TMP001.SRT"}, {{"QSORT_BUFFER_MB", value}}});
    ExpectCleanFailure(outcome, "QSORT_BUFFER_MB: \"" + std::string(value),
                       {"TMP001.TXT"});
  }
  // Set but empty is as good as unset.
  const Outcome empty =
      Run({{"TMP001.TXT", "TMP001.SRT"}, {{"QSORT_BUFFER_MB", ""}}});
  EXPECT_EQ(empty.exit_code, 0) << empty.err;
  EXPECT_EQ(qs_test::ReadFile(dir_.File("TMP001.SRT")), "A\r\n");
}

// The output path is a link, a FIFO, a device or a folder.

TEST_F(QsortProgramTest, WritesThroughALinkToItsTarget) {
  // A 1 MiB buffer makes runs: they and the temporary output go beside the
  // target, and the links stay links. Link texts are relative to the folder
  // of the link.
  const std::string text = qs_test::MakeWorkFile(20000, 13);
  qs_test::WriteFile(dir_.File("TMP001.TXT"), text);
  ASSERT_EQ(mkdir(dir_.File("real").c_str(), 0777), 0);
  ASSERT_EQ(mkdir(dir_.File("sub").c_str(), 0777), 0);
  qs_test::WriteFile(dir_.File("real/OLD.SRT"), "from an earlier sort\r\n");
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // name, text
    const char* file;  // written, in real/
  } cases[] = {
      {"to a file", {{"TMP001.SRT", "real/OLD.SRT"}}, "OLD.SRT"},
      {"to a link to a file not there yet",
       {{"TMP001.SRT", "sub/LINK"}, {"sub/LINK", "../real/NEW.SRT"}},
       "NEW.SRT"},
      {"absolute", {{"TMP001.SRT", dir_.File("real/ABS.SRT")}}, "ABS.SRT"},
  };
  std::set<std::string> expected_real = {"OLD.SRT"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, to] : c.links) {
      unlink(dir_.File(name).c_str());
      ASSERT_EQ(symlink(to.c_str(), dir_.File(name).c_str()), 0);
    }
    const Outcome outcome =
        Run({{"TMP001.TXT", "TMP001.SRT"}, {{"QSORT_BUFFER_MB", "1"}}});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    for (const auto& link : c.links) {
      struct stat st;
      ASSERT_EQ(lstat(dir_.File(link.first).c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << link.first;
    }
    EXPECT_EQ(qs_test::ReadFile(dir_.File("real/") + c.file),
              qs_test::ReferenceSort(text));
    expected_real.insert(c.file);
    EXPECT_EQ(qs_test::ScratchDir::NamesIn(dir_.File("real")), expected_real);
    EXPECT_EQ(dir_.Names(), (std::set<std::string>{"TMP001.TXT", "TMP001.SRT",
                                                   "real", "sub"}));
  }
}

TEST_F(QsortProgramTest, LinkThatFailsLeavesNoStaleTarget) {
  qs_test::WriteFile(dir_.File("OUT.SRT"), "from an earlier sort\r\n");
  ASSERT_EQ(symlink("OUT.SRT", dir_.File("TMP001.SRT").c_str()), 0);
  const Outcome outcome = Run({{"TMP001.TXT", "TMP001.SRT"}});
  ExpectCleanFailure(outcome, "TMP001.TXT: cannot open", {"TMP001.SRT"});
}

TEST_F(QsortProgramTest, WritesIntoAFifoInPlace) {
  const std::string text = qs_test::MakeWorkFile(20000, 14);
  qs_test::WriteFile(dir_.File("TMP001.TXT"), text);
  ASSERT_EQ(mkfifo(dir_.File("TMP001.SRT").c_str(), 0666), 0);
  std::string received;
  const Outcome outcome =
      Run({{"TMP001.TXT", "TMP001.SRT"}, {{"TMPDIR", streams_.path()}}},
          nullptr, [&](pid_t) {
            // Not blocked waiting for a writer, so a program that never
            // opens the FIFO fails the test instead of hanging it.
            const int fifo =
                open(dir_.File("TMP001.SRT").c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(fifo, 0);
            char piece[65536];
            for (int waits = 0; waits < 2000;) {
              const ssize_t n = read(fifo, piece, sizeof piece);
              if (n > 0) received.append(piece, static_cast<size_t>(n));
              if (n == 0 && !received.empty()) break;  // the writer is done
              if (n <= 0) {
                usleep(5000);
                ++waits;
              }
            }
            close(fifo);
          });
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(received, qs_test::ReferenceSort(text));
  struct stat st;
  ASSERT_EQ(lstat(dir_.File("TMP001.SRT").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(dir_.Names(), (std::set<std::string>{"TMP001.TXT", "TMP001.SRT"}));
}

TEST_F(QsortProgramTest, FullDeviceFailsAndStaysADevice) {
  qs_test::WriteFile(dir_.File("TMP001.TXT"), qs_test::MakeWorkFile(100, 15));
  // Root could replace the system's /dev/full if the program were wrong:
  // root gets a node of its own, the same device, in the scratch folder.
  std::string device = "/dev/full";
  std::set<std::string> kept = {"TMP001.TXT"};
  if (geteuid() == 0) {
    device = dir_.File("FULL");
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
      GTEST_SKIP() << "cannot make a device node: " << std::strerror(errno);
    }
    kept.insert("FULL");
  }
  const Outcome outcome = Run({{"TMP001.TXT", device}});
  ExpectCleanFailure(outcome, device + ": cannot write: No space left", kept);
  struct stat st;
  ASSERT_EQ(lstat(device.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(QsortProgramTest, RefusesAFolder) {
  qs_test::WriteFile(dir_.File("TMP001.TXT"), "A\r\n");
  ASSERT_EQ(mkdir(dir_.File("TMP001.SRT").c_str(), 0777), 0);
  const Outcome outcome = Run({{"TMP001.TXT", "TMP001.SRT"}});
  ExpectCleanFailure(outcome, "TMP001.SRT: is a folder",
                     {"TMP001.TXT", "TMP001.SRT"});
  EXPECT_EQ(qs_test::ScratchDir::NamesIn(dir_.File("TMP001.SRT")),
            std::set<std::string>{});
}

TEST_F(QsortProgramTest, ReplacedFileKeepsItsModeAndGroup) {
  qs_test::WriteFile(dir_.File("TMP001.TXT"), "B\r\nA\r\n");
  qs_test::WriteFile(dir_.File("TMP001.SRT"), "old\r\n");
  // A mode the umask would not give a new file.
  ASSERT_EQ(chmod(dir_.File("TMP001.SRT").c_str(), 0604), 0);
  // Only root can hand the file to another group to see it kept.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(dir_.File("TMP001.SRT").c_str(), -1, 4321), 0);
  }
  const Outcome outcome = Run({{"TMP001.TXT", "TMP001.SRT"}});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(qs_test::ReadFile(dir_.File("TMP001.SRT")), "A\r\nB\r\n");
  struct stat st;
  ASSERT_EQ(stat(dir_.File("TMP001.SRT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  if (root) {
    EXPECT_EQ(st.st_gid, 4321u);
  }
}

}  // namespace
