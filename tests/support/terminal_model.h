// What a terminal would show after receiving a program's output: enough of
// a VT100 to follow the programs' own painting (cursor positions, clears,
// colours ignored), so a harness can wait for a screen text the way a user
// waits for it, and count what must never arrive raw (bells, clears).
#ifndef TESTS_SUPPORT_TERMINAL_MODEL_H_
#define TESTS_SUPPORT_TERMINAL_MODEL_H_

#include <string>
#include <string_view>

namespace testing_support {

class TerminalModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  TerminalModel();

  // Takes the next bytes of output; a sequence split between calls is kept.
  void Feed(std::string_view bytes);

  // Row 1-25 as code page 437 bytes (glyphs without one show as '?').
  std::string Row(int row) const;
  std::string Text() const;  // all rows, each ended by "\n"
  bool Contains(std::string_view text) const;
  // The screen as a user reads it: each row's glyphs in UTF-8 without its
  // trailing blanks, the rows joined by "\n".
  std::string GlyphText() const;

  int clears() const { return clears_; }  // ESC [ 2 J received
  int bells() const { return bells_; }    // raw BEL bytes received
  // Control bytes other than CR, LF, BS, BEL and the ESC of a sequence.
  int stray_controls() const { return stray_controls_; }

 private:
  void Put(unsigned char byte);
  void Csi(std::string_view parameters, char final_byte);
  void Clear();

  char cells_[kRows][kColumns];
  int row_ = 0;
  int column_ = 0;
  std::string pending_;  // an escape sequence or UTF-8 character cut short
  int clears_ = 0;
  int bells_ = 0;
  int stray_controls_ = 0;
};

}  // namespace testing_support

#endif  // TESTS_SUPPORT_TERMINAL_MODEL_H_
