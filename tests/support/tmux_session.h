// A real program in a real terminal: tmux at 80x25 on a private server,
// keys sent with send-keys, the screen read with capture-pane, the way a
// user sees it.
#ifndef TESTS_SUPPORT_TMUX_SESSION_H_
#define TESTS_SUPPORT_TMUX_SESSION_H_

#include <string>
#include <vector>

namespace testing_support {

// The folder of the built programs (set by the test runner).
std::string BinDir();

// True when tmux is installed; the end-to-end tests skip without it.
bool HaveTmux();

class TmuxSession {
 public:
  // Starts `command` (run by sh in `directory`) in a detached 80x25 session.
  // The pane stays after the program ends, so its last screen can be read.
  TmuxSession(const std::string& directory, const std::string& command,
              int columns = 80, int rows = 25);
  ~TmuxSession();

  // tmux key names ("Escape", "F5", "Enter") or literal text (with -l),
  // typed at once, as a user types ahead; after an Escape, what follows
  // waits until the screen shows the program took it.
  void SendKeys(const std::vector<std::string>& keys);
  void SendText(const std::string& text);
  // Makes the terminal `columns` x `rows`, as a user dragging its window.
  void Resize(int columns, int rows);
  // The screen, one line per row, trailing blanks removed.
  std::string Capture() const;
  // The screen with the lines scrolled off its top before it (after the
  // program ends, tmux's own notice can push the last screen up a line).
  std::string CaptureWithHistory() const;
  // Waits up to `seconds` until the screen contains `text`.
  bool WaitFor(const std::string& text, double seconds = 10) const;
  // Waits up to `seconds` until the pane's own program (a shell, say) has
  // no program of its own running any more.
  bool WaitForChildrenGone(double seconds = 10) const;
  // Waits until the program has ended; its exit status or -1.
  int WaitForExit(double seconds = 10) const;

 private:
  std::string Tmux(const std::string& arguments) const;
  void AwaitAnswer(const std::string& before) const;
  std::string socket_;
  std::string config_;
};

}  // namespace testing_support

#endif  // TESTS_SUPPORT_TMUX_SESSION_H_
