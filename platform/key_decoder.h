// Turns the bytes a terminal sends for key presses into the key texts the
// programs read: one character for an ordinary key, or a zero character and
// the PC scan code for a function, cursor or editing key.
#ifndef PLATFORM_KEY_DECODER_H_
#define PLATFORM_KEY_DECODER_H_

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace platform {

// How long a lone ESC waits for the rest of an escape sequence before it
// counts as the Esc key. Terminals send a sequence in one go, so a short
// wait is enough and keeps the Esc key responsive.
inline constexpr double kEscTimeout = 0.05;

// Understands what xterm-compatible terminals, the Linux console and tmux
// send for the keys the programs use; modifier parameters are ignored, so
// Ctrl+Up is Up. Every other escape sequence is swallowed whole. ESC
// followed by an ordinary key (what terminals send for Alt+key) gives the
// key alone. UTF-8 characters become their code page 437 byte; characters
// without one, and those whose byte is a control code (typing "←" must not
// act as Esc), are dropped, as are invalid UTF-8 bytes and NUL. Other
// control bytes pass through as one-character keys.
class KeyDecoder {
 public:
  // Appends raw input received at `now_seconds` (any monotonic clock).
  void Feed(std::string_view bytes, double now_seconds);

  // The next complete key text, or "" when none is ready. An escape
  // sequence or UTF-8 character cut short is kept until the rest arrives or
  // kEscTimeout passes without another byte; then it is settled: a lone ESC
  // is the Esc key, the rest is dropped.
  std::string Next(double now_seconds);

  // Keys decoded but not yet taken by Next(); lets a reader stop reading
  // input while plenty is waiting.
  size_t QueuedKeys() const { return ready_.size(); }

 private:
  // Decodes complete keys from the front of `tail_` into `ready_`. With
  // `settle`, no more bytes will join the tail, so a cut-short sequence is
  // resolved instead of kept.
  void Decode(bool settle);
  // Resolves what is left after a pause of kEscTimeout in the input.
  void Settle();

  std::deque<std::string> ready_;
  std::string tail_;  // undecoded bytes: at most one cut-short sequence
  double last_input_time_ = 0;  // when the latest byte arrived
  bool after_cr_ = false;       // a LF right after CR is the same Enter
  bool skipping_csi_ = false;   // inside an overlong control sequence
};

}  // namespace platform

#endif  // PLATFORM_KEY_DECODER_H_
