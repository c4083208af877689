#include "platform/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/screen.h"
#include "platform/terminal_render.h"

namespace platform {
namespace {

constexpr char kStartModes[] = "\x1b[?25l\x1b[?7l";  // cursor off, no wrap
constexpr char kNotice[] =
    "\x1b[0m\x1b[2J\x1b[1;1HPlease enlarge the terminal to at least 80x25";
constexpr double kPaintInterval = 0.03;
// A long run asks whether a frame is due for every record; after a no, the
// next asks say no without a look at the clock. Records take microseconds,
// so the paint comes that much later, against 30 ms between paints.
constexpr int kAsksWithoutALook = 15;
// Input is read only while few keys wait, so a flood of input stays in the
// terminal's own buffer instead of growing ours.
constexpr size_t kMaxQueuedKeys = 64;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// Shared with the signal handlers, so plain flags and lock-free atomics.
volatile sig_atomic_t g_active = 0;   // the terminal is in our modes
volatile sig_atomic_t g_resized = 0;  // SIGWINCH came since the last look
std::atomic<int> g_last_used_row{1};  // of what the terminal shows
termios g_saved_modes;                // written before g_active is set

struct MirrorState {
  Screen shown;              // what the terminal shows
  bool shown_valid = false;  // false: the next paint clears and paints all
  uint64_t painted_version = 0;
  bool too_small = false;
  bool notice_shown = false;
  double last_paint = -1.0;
  int asks_without_a_look = 0;  // left before the clock is read again
  uint64_t bytes_written = 0;
  KeyDecoder decoder;
  struct sigaction previous[kSignalCount];
  struct sigaction previous_winch;
};

// Never destroyed: TerminalStop() may run from exit() after destructors.
MirrorState& State() {
  static MirrorState* const state = new MirrorState;
  return *state;
}

double Now() {
  using std::chrono::steady_clock;
  return std::chrono::duration<double>(steady_clock::now().time_since_epoch())
      .count();
}

// The clock of the paint interval. A long run changes the screen several
// times per record, and every change asks whether a paint is due; the
// coarse clock answers that from memory (a few ns, where the precise one
// reads the hardware clock), and its few milliseconds of resolution do not
// matter against the 30 ms between paints.
PaintClockSource paint_clock_source = nullptr;

double PaintClock() {
  if (paint_clock_source) return paint_clock_source();
  timespec now;
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return Now();
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// Async-signal-safe. Returns the number of bytes written.
size_t WriteAll(const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(STDOUT_FILENO, data + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out = {STDOUT_FILENO, POLLOUT, 0};
      poll(&out, 1, -1);
    } else {
      break;  // the terminal is gone; nothing more can be shown
    }
  }
  return done;
}

void Write(const std::string& text) {
  State().bytes_written += WriteAll(text.data(), text.size());
}

// Async-signal-safe: builds, in `buffer`, the text that hands the terminal
// back with the cursor on the line below `row`. After a signal it starts
// with CAN, which ends an escape sequence that the signal cut off.
size_t StopText(int row, bool interrupted, char (&buffer)[64]) {
  size_t n = 0;
  const auto append = [&](const char* text) {
    while (*text) buffer[n++] = *text++;
  };
  if (interrupted) append("\x18");
  append("\x1b[");
  if (row >= 10) buffer[n++] = static_cast<char>('0' + row / 10 % 10);
  buffer[n++] = static_cast<char>('0' + row % 10);
  append(";1H\x1b[0m\x1b[?25h\x1b[?7h\r\n");
  return n;
}

void RestoreFromSignal() {
  char buffer[64];
  WriteAll(buffer, StopText(g_last_used_row.load(), true, buffer));
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
  // Keys typed for the program must not run as commands in the shell.
  tcflush(STDIN_FILENO, TCIFLUSH);
}

void OnEndingSignal(int signal_number) {
  if (g_active) {
    g_active = 0;
    RestoreFromSignal();
  }
  // The signal is blocked while its handler runs, so it ends the program
  // with the default action as soon as the handler returns.
  ::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void OnResize(int) { g_resized = 1; }

void InstallHandlers(MirrorState& state) {
  struct sigaction action = {};
  action.sa_handler = OnEndingSignal;
  sigfillset(&action.sa_mask);  // one restore at a time
  for (int i = 0; i < kSignalCount; ++i) {
    sigaction(kEndingSignals[i], &action, &state.previous[i]);
  }
  struct sigaction resize = {};
  resize.sa_handler = OnResize;
  sigemptyset(&resize.sa_mask);
  resize.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &resize, &state.previous_winch);
}

void RemoveHandlers(MirrorState& state) {
  for (int i = 0; i < kSignalCount; ++i) {
    sigaction(kEndingSignals[i], &state.previous[i], nullptr);
  }
  sigaction(SIGWINCH, &state.previous_winch, nullptr);
}

termios RawModes(const termios& saved) {
  termios raw = saved;
  raw.c_iflag &=
      ~(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON | PARMRK);
  // ISIG stays, so Ctrl+C still ends the program; but Ctrl+Z would stop it
  // with the terminal left in raw mode, so suspending is switched off.
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// Looks at the terminal size after a SIGWINCH (or at the start).
void TakeResize(MirrorState& state) {
  if (!g_resized) return;
  g_resized = 0;
  winsize size = {};
  // A terminal that does not tell its size is taken to be big enough.
  const bool known =
      ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0;
  state.too_small = known && (size.ws_col < kColumns || size.ws_row < kRows);
  // Terminals reflow or clear their contents on a resize, so whatever
  // shows next is painted in full.
  state.shown_valid = false;
  state.notice_shown = false;
}

bool NeedsPaint(const MirrorState& state) {
  if (state.too_small) return !state.notice_shown;
  return !state.shown_valid || TheScreen().version != state.painted_version;
}

bool PaintIntervalPassed(const MirrorState& state) {
  return state.last_paint < 0 ||
         PaintClock() - state.last_paint >= kPaintInterval;
}

// Keys typed so far, read or not, are forgotten.
void DiscardInput(MirrorState& state) {
  tcflush(STDIN_FILENO, TCIFLUSH);
  state.decoder = KeyDecoder();
}

// A terminal too small for the screen shows only the notice; the screen's
// text would be lost with it when the program ends there, so its lines
// are printed plainly in the notice's place, in whatever size the terminal
// has, for the user to read after the program.
std::string PlainLines(const Screen& screen) {
  std::string text = "\x1b[0m\x1b[2J\x1b[1;1H";
  for (int row = 1; row <= kRows; ++row) {
    int end = kColumns;
    while (end > 0 && (screen.cells[row - 1][end - 1].ch == ' ' ||
                       screen.cells[row - 1][end - 1].ch == 0 ||
                       screen.cells[row - 1][end - 1].ch == 255)) {
      --end;
    }
    if (end == 0) continue;
    for (int column = 0; column < end; ++column) {
      text += Cp437Glyph(screen.cells[row - 1][column].ch);
    }
    text += "\r\n";
  }
  return text;
}

void ReadInput(MirrorState& state) {
  pollfd in = {STDIN_FILENO, POLLIN, 0};
  if (poll(&in, 1, 0) <= 0 || !(in.revents & POLLIN)) return;
  char buffer[1024];
  const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n > 0) state.decoder.Feed(std::string_view(buffer, n), Now());
}

}  // namespace

bool TerminalStart(std::string* error) {
  if (g_active) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    if (error) {
      *error =
          "This program needs a terminal: do not redirect its input or "
          "output.";
    }
    return false;
  }
  if (tcgetattr(STDIN_FILENO, &g_saved_modes) != 0) {
    if (error) *error = "The terminal settings cannot be read.";
    return false;
  }
  MirrorState& state = State();
  const termios raw = RawModes(g_saved_modes);
  InstallHandlers(state);
  g_active = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  state.shown_valid = false;
  state.too_small = false;
  state.last_paint = -1.0;
  state.decoder = KeyDecoder();
  g_last_used_row = 1;
  g_resized = 1;  // take the size at the first paint
  Write(kStartModes);
  static bool exit_hook = false;
  if (!exit_hook) {
    exit_hook = true;
    atexit(TerminalStop);
  }
  return true;
}

void TerminalPaint(bool force) {
  if (!g_active) return;
  MirrorState& state = State();
  TakeResize(state);
  if (!NeedsPaint(state)) return;
  if (!force && !PaintIntervalPassed(state)) return;
  state.last_paint = PaintClock();
  if (state.too_small) {
    Write(kNotice);
    state.notice_shown = true;
    g_last_used_row = 1;
    return;
  }
  const Screen& screen = TheScreen();
  const std::string frame = RenderDiff(state.shown, screen, !state.shown_valid);
  state.shown = screen;
  state.shown_valid = true;
  state.painted_version = screen.version;
  g_last_used_row = LastUsedRow(screen);
  Write(frame);
}

bool TerminalFrameDue() {
  if (!g_active) return false;
  MirrorState& state = State();
  if (state.asks_without_a_look > 0) {
    --state.asks_without_a_look;
    return false;
  }
  TakeResize(state);
  if (!(state.too_small && state.notice_shown) && PaintIntervalPassed(state)) {
    return true;
  }
  state.asks_without_a_look = kAsksWithoutALook;
  return false;
}

void SetPaintClock(PaintClockSource source) { paint_clock_source = source; }

std::string TerminalPollKey() {
  if (!g_active) return "";
  MirrorState& state = State();
  TakeResize(state);
  if (NeedsPaint(state)) TerminalPaint(true);
  if (state.too_small) {
    // The user cannot see what a key would act on.
    DiscardInput(state);
    return "";
  }
  if (state.decoder.QueuedKeys() < kMaxQueuedKeys) ReadInput(state);
  return state.decoder.Next(Now());
}

void TerminalDiscardInput() {
  if (g_active) DiscardInput(State());
}

void TerminalStop() {
  if (!g_active) return;
  MirrorState& state = State();
  TerminalPaint(true);
  char buffer[64];
  Write(std::string(buffer, StopText(g_last_used_row.load(), false, buffer)));
  if (state.too_small) Write(PlainLines(TheScreen()));
  // Drain first, so the restored modes do not apply to our last output;
  // what was typed for the program is dropped, not left for the shell.
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved_modes);
  state.decoder = KeyDecoder();
  g_active = 0;
  RemoveHandlers(state);
}

uint64_t TerminalBytesWritten() { return State().bytes_written; }

}  // namespace platform
