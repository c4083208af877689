// Runs the mirror in a child process on a pseudo-terminal and watches what
// reaches the terminal. Waits are for output, never for time; the poll
// limit only keeps a broken build from hanging.
#include "platform/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "platform/screen.h"

namespace platform {
namespace {

constexpr char kStarted[] = "\x1b[?25l\x1b[?7l";
constexpr char kRestored[] = "\x1b[0m\x1b[?25h\x1b[?7h";
constexpr char kNotice[] = "Please enlarge the terminal to at least 80x25";

class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_name_ = ptsname(master_);
    // Held open so the terminal outlives the child and its modes can be
    // examined afterwards.
    slave_ = open(slave_name_.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
    Resize(80, 25);
  }

  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    close(slave_);
    close(master_);
  }

  void Resize(int columns, int rows) {
    winsize size = {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
  }

  // Runs `body` in a child whose controlling terminal is the pty.
  void Run(const std::function<void()>& body) {
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      alarm(20);  // a child that loses its parent must not linger
      setsid();
      const int terminal = open(slave_name_.c_str(), O_RDWR);
      if (terminal < 0) _exit(3);
      dup2(terminal, STDIN_FILENO);
      dup2(terminal, STDOUT_FILENO);
      close(terminal);
      close(master_);
      close(slave_);
      body();
      _exit(0);
    }
  }

  // Reads the terminal's output until `text` appears after the text found
  // by the previous call; returns false when it never comes.
  bool ReadUntil(const std::string& text) {
    for (;;) {
      const size_t at = output_.find(text, matched_);
      if (at != std::string::npos) {
        matched_ = at + text.size();
        return true;
      }
      pollfd in = {master_, POLLIN, 0};
      if (poll(&in, 1, 10000) <= 0) return false;
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      output_.append(buffer, static_cast<size_t>(n));
    }
  }

  void Type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()),
              static_cast<ssize_t>(keys.size()));
  }

  int WaitForChild() {
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
    return status;
  }

  size_t Count(const std::string& text) const {
    size_t count = 0;
    for (size_t at = output_.find(text); at != std::string::npos;
         at = output_.find(text, at + 1)) {
      ++count;
    }
    return count;
  }

  int master_ = -1;
  int slave_ = -1;
  std::string slave_name_;
  pid_t child_ = -1;
  std::string output_;
  size_t matched_ = 0;  // where the last text found by ReadUntil() ends
};

void StartOrFail() {
  std::string error;
  if (!TerminalStart(&error)) _exit(2);
}

// Marks the last cell, so the end of a full paint can be seen.
void DrawMarkedScreen() {
  Screen& screen = TheScreen();
  screen.cells[0][0] = Cell{201, 14, 1};
  screen.cells[kRows - 1][kColumns - 1] = Cell{'Z', 7, 0};
  screen.row = 3;
  ++screen.version;
}

TEST_F(PtyTest, PaintsAndRestoresTheTerminal) {
  termios before;
  ASSERT_EQ(tcgetattr(slave_, &before), 0);
  Run([] {
    StartOrFail();
    DrawMarkedScreen();
    TerminalPaint(true);
    if (TerminalBytesWritten() == 0) _exit(4);
    TerminalStop();
    TerminalStop();
  });
  ASSERT_TRUE(ReadUntil(kRestored));
  const int status = WaitForChild();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(output_.rfind(kStarted, 0), 0u);
  EXPECT_NE(output_.find("\x1b[2J\x1b[1;1H\x1b[0;93;44m╔"), std::string::npos);
  // The prompt goes below the cursor row 3, the lowest used row being 25.
  EXPECT_NE(output_.find(std::string("\x1b[25;1H") + kRestored),
            std::string::npos);
  EXPECT_EQ(Count(kRestored), 1u);
  termios after;
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

TEST_F(PtyTest, ExitWithoutStopStillRestores) {
  Run([] {
    StartOrFail();
    exit(0);
  });
  ASSERT_TRUE(ReadUntil(kRestored));
  const int status = WaitForChild();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  termios after;
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_TRUE(after.c_lflag & ECHO);
  EXPECT_TRUE(after.c_lflag & ICANON);
}

TEST_F(PtyTest, ReadsKeysWithoutEcho) {
  Run([] {
    StartOrFail();
    std::string keys;
    for (int got = 0; got < 4;) {
      const std::string key = TerminalPollKey();
      if (key.empty()) continue;
      ++got;
      for (unsigned char c : key) keys += std::to_string(c) + ",";
    }
    TerminalStop();
    const std::string report = "KEYS:" + keys + "END";
    if (write(STDOUT_FILENO, report.data(), report.size()) < 0) _exit(5);
  });
  ASSERT_TRUE(ReadUntil(kStarted));
  Type("\x1b[Aq\r\n\xc3\xa9");
  ASSERT_TRUE(ReadUntil("END"));
  // Up, q, one Enter for CR LF, and é as code page byte 130.
  EXPECT_NE(output_.find("KEYS:0,72,113,13,130,END"), std::string::npos);
  // Nothing typed was echoed.
  EXPECT_EQ(output_.find('q'), std::string::npos);
  EXPECT_EQ(output_.find("[A"), std::string::npos);
  EXPECT_EQ(WEXITSTATUS(WaitForChild()), 0);
}

TEST_F(PtyTest, PollingPaintsAChangedScreen) {
  Run([] {
    StartOrFail();
    DrawMarkedScreen();
    while (TerminalPollKey().empty()) {
    }
    TheScreen().cells[4][9] = Cell{'K', 7, 0};
    ++TheScreen().version;
    while (TerminalPollKey().empty()) {
    }
    TerminalStop();
  });
  ASSERT_TRUE(ReadUntil("Z"));
  Type("a");
  // The one changed cell, and nothing else, before the next key.
  ASSERT_TRUE(ReadUntil("\x1b[5;10H\x1b[0;37;40mK"));
  Type("b");
  ASSERT_TRUE(ReadUntil(kRestored));
  EXPECT_EQ(WEXITSTATUS(WaitForChild()), 0);
}

TEST_F(PtyTest, SmallTerminalShowsNoticeUntilEnlarged) {
  Run([] {
    StartOrFail();
    DrawMarkedScreen();
    while (TerminalPollKey() != "q") {
    }
    TerminalStop();
  });
  ASSERT_TRUE(ReadUntil("Z"));
  Resize(60, 20);
  ASSERT_TRUE(ReadUntil(kNotice));
  Resize(100, 30);
  // Painted in full again.
  ASSERT_TRUE(ReadUntil("\x1b[2J"));
  ASSERT_TRUE(ReadUntil("Z"));
  Type("q");
  ASSERT_TRUE(ReadUntil(kRestored));
  EXPECT_EQ(WEXITSTATUS(WaitForChild()), 0);
  EXPECT_EQ(Count(kNotice), 1u);
}

TEST_F(PtyTest, EndingSignalRestoresThenEnds) {
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    output_.clear();
    matched_ = 0;
    Run([] {
      StartOrFail();
      DrawMarkedScreen();
      TerminalPaint(true);
      for (;;) pause();
    });
    ASSERT_TRUE(ReadUntil("Z"));
    kill(child_, signal_number);
    ASSERT_TRUE(ReadUntil(kRestored)) << signal_number;
    const int status = WaitForChild();
    ASSERT_TRUE(WIFSIGNALED(status)) << signal_number;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_NE(output_.find(std::string("\x18\x1b[25;1H") + kRestored),
              std::string::npos)
        << signal_number;
    termios after;
    ASSERT_EQ(tcgetattr(slave_, &after), 0);
    EXPECT_TRUE(after.c_lflag & ECHO) << signal_number;
  }
}

// Writes straight to the terminal, past the mirror, so the parent can see
// where in the mirror's output the child was.
void Say(const char* text) {
  if (write(STDOUT_FILENO, text, std::strlen(text)) < 0) _exit(5);
}

// Waits for the parent's go on `fd`.
void AwaitGo(int fd) {
  char go;
  if (read(fd, &go, 1) != 1) _exit(6);
}

class PtySyncTest : public PtyTest {
 protected:
  void SetUp() override {
    PtyTest::SetUp();
    ASSERT_EQ(pipe(go_), 0);
  }
  void TearDown() override {
    close(go_[0]);
    close(go_[1]);
    PtyTest::TearDown();
  }
  void Go() { ASSERT_EQ(write(go_[1], "g", 1), 1); }
  // Types `keys` and waits until they wait in the terminal's input, which
  // the child does not read before it has its go.
  void TypeAndWait(const std::string& keys) {
    Type(keys);
    for (int i = 0; i < 5000; ++i) {
      int queued = 0;
      if (ioctl(slave_, FIONREAD, &queued) == 0 &&
          queued >= static_cast<int>(keys.size())) {
        return;
      }
      usleep(1000);
    }
    FAIL() << "the keys never arrived";
  }
  int go_[2] = {-1, -1};
};

// The paint interval's clock in the child: the tests step it.
double paint_now = 100;
double PaintNow() { return paint_now; }

TEST_F(PtyTest, AFrameIsPaintedWholeWhenItEnds) {
  Run([] {
    SetPaintClock(PaintNow);
    StartOrFail();
    SetScreenChangeHook([] { TerminalPaint(false); });
    DrawMarkedScreen();
    TerminalPaint(true);
    BeginFrame();
    Locate(5, 10);
    Print("A");
    paint_now += 0.06;  // the paint interval has passed: a change would paint
    Locate(6, 10);
    Print("B");
    Say("MARK");
    EndFrame();
    Say("DONE");
    SetScreenChangeHook(nullptr);
    TerminalStop();
  });
  ASSERT_TRUE(ReadUntil("Z"));
  ASSERT_TRUE(ReadUntil("MARK"));
  const size_t mark = matched_;
  ASSERT_TRUE(ReadUntil("DONE"));
  const std::string before = output_.substr(0, mark);
  const std::string frame = output_.substr(mark, matched_ - mark);
  EXPECT_EQ(before.find("\x1b[5;10H"), std::string::npos);
  EXPECT_EQ(before.find("\x1b[6;10H"), std::string::npos);
  // Both rows in the one paint at the frame's end, before anything follows.
  EXPECT_NE(frame.find("\x1b[5;10H\x1b[0;37;40mA"), std::string::npos);
  EXPECT_NE(frame.find("\x1b[6;10HB"), std::string::npos);
  ASSERT_TRUE(ReadUntil(kRestored));
  EXPECT_EQ(WEXITSTATUS(WaitForChild()), 0);
}

TEST_F(PtyTest, AFrameIsDueOnceThePaintIntervalHasPassed) {
  Run([] {
    SetPaintClock(PaintNow);
    StartOrFail();
    DrawMarkedScreen();
    TerminalPaint(true);
    const bool at_once = TerminalFrameDue();
    paint_now += 0.06;
    bool later = false;
    for (int ask = 0; ask < 20 && !later; ++ask) later = TerminalFrameDue();
    TerminalStop();
    _exit(!at_once && later ? 0 : 7);
  });
  ASSERT_TRUE(ReadUntil(kRestored));
  EXPECT_EQ(WEXITSTATUS(WaitForChild()), 0);
}

TEST_F(PtySyncTest, KeysTypedWhileTheNoticeShowsAreDropped) {
  const int go = go_[0];
  Run([go] {
    StartOrFail();
    DrawMarkedScreen();
    TerminalPaint(true);
    AwaitGo(go);
    // The terminal is small now, and a key waits.
    std::string keys = TerminalPollKey();
    Say("POLLED");
    AwaitGo(go);
    for (;;) {
      const std::string key = TerminalPollKey();
      if (key == "q") break;
      keys += key;
    }
    TerminalStop();
    Say(("KEYS:" + keys + "END").c_str());
  });
  ASSERT_TRUE(ReadUntil("Z"));
  Resize(60, 20);
  TypeAndWait("x");
  Go();
  ASSERT_TRUE(ReadUntil(kNotice));
  ASSERT_TRUE(ReadUntil("POLLED"));
  Resize(100, 30);
  Go();
  ASSERT_TRUE(ReadUntil("Z"));
  Type("q");
  ASSERT_TRUE(ReadUntil("END"));
  EXPECT_NE(output_.find("KEYS:END"), std::string::npos);
  EXPECT_EQ(WEXITSTATUS(WaitForChild()), 0);
}

TEST_F(PtySyncTest, AnEndInASmallTerminalPrintsTheScreenPlainly) {
  const int go = go_[0];
  Run([go] {
    StartOrFail();
    DrawMarkedScreen();
    Locate(5, 1);
    Print("2 out of 3 recipes had their categories zapped.");
    Locate(7, 3);
    Print("RBRX has been active for  1 second");
    TerminalPaint(true);
    Say("READY");
    char byte;
    if (read(go, &byte, 1) != 1) _exit(6);
    TerminalStop();
  });
  ASSERT_TRUE(ReadUntil("READY"));
  Resize(80, 24);
  Go();
  ASSERT_TRUE(ReadUntil(kNotice));
  ASSERT_TRUE(ReadUntil(kRestored));
  // Every line that holds something, in order, without colours (the
  // terminal's output processing may add a CR before each LF).
  const size_t restored = matched_;
  ASSERT_TRUE(ReadUntil(std::string(79, ' ') + "Z"));
  ASSERT_TRUE(ReadUntil("\n"));
  EXPECT_EQ(WEXITSTATUS(WaitForChild()), 0);
  std::string plain = output_.substr(restored, matched_ - restored);
  std::erase(plain, '\r');
  EXPECT_EQ(plain,
            "\n\x1b[0m\x1b[2J\x1b[1;1H╔\n"
            "2 out of 3 recipes had their categories zapped.\n"
            "  RBRX has been active for  1 second\n" +
                std::string(79, ' ') + "Z\n");
}

TEST_F(PtySyncTest, KeysTypedAheadAreDiscarded) {
  const int go = go_[0];
  Run([go] {
    StartOrFail();
    Say("READY");
    AwaitGo(go);
    TerminalDiscardInput();
    Say("DISCARDED");
    std::string key;
    while (key.empty()) key = TerminalPollKey();
    TerminalStop();
    Say(("KEY:" + key + "END").c_str());
  });
  ASSERT_TRUE(ReadUntil("READY"));
  TypeAndWait("abc");
  Go();
  ASSERT_TRUE(ReadUntil("DISCARDED"));
  Type("q");
  ASSERT_TRUE(ReadUntil("END"));
  EXPECT_NE(output_.find("KEY:qEND"), std::string::npos);
  EXPECT_EQ(WEXITSTATUS(WaitForChild()), 0);
}

TEST_F(PtySyncTest, KeysNotTakenDoNotReachTheShell) {
  const int go = go_[0];
  Run([go] {
    StartOrFail();
    Say("READY");
    AwaitGo(go);
    TerminalStop();
  });
  ASSERT_TRUE(ReadUntil("READY"));
  TypeAndWait("echo LEAKED\n");
  Go();
  ASSERT_TRUE(ReadUntil(kRestored));
  EXPECT_EQ(WEXITSTATUS(WaitForChild()), 0);
  // What the shell would read next.
  ASSERT_EQ(fcntl(slave_, F_SETFL, O_NONBLOCK), 0);
  char buffer[64];
  const ssize_t n = read(slave_, buffer, sizeof buffer);
  EXPECT_LT(n, 1) << std::string(buffer, n > 0 ? n : 0);
}

TEST(TerminalTest, NotATerminalIsRefusedWithAReason) {
  // Under the test runner stdin or stdout may be a terminal, so the check
  // runs in a child whose both ends are pipes.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(fds[0], STDIN_FILENO);
    dup2(fds[1], STDOUT_FILENO);
    std::string error;
    const bool started = TerminalStart(&error);
    // Without a terminal, the other calls do nothing.
    TerminalPaint(true);
    const bool key = !TerminalPollKey().empty();
    TerminalStop();
    _exit(started || key || error.empty() ||
                  error.find('\n') != std::string::npos
              ? 1
              : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(fds[0]);
  close(fds[1]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace platform
