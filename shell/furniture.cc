/*
 * Draws the parts the screens have in common, using the colours kept in the shell state.
 * LoadColorScheme fills those colours and UseColors picks a pair from them, so the scheme has to
 * be loaded before anything is drawn. Colours and cursor position carry over from one call to the
 * next: DrawBox paints in whatever pair is current, while the headers and PrintMarked go back to
 * the normal pair when done. Both headers leave the cursor at row 4, where the caller's text
 * begins.
 */
#include "shell/furniture.h"

#include "platform/clock.h"
#include "platform/dos_file.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/keys.h"
#include "shell/program_end.h"
#include "shell/run_frame.h"
#include "shell/state.h"

namespace shell {
namespace {

// Both sets have the order DrawBox indexes: top left, horizontal, top right, vertical, bottom
// left, bottom right.
constexpr unsigned char kSingle[6] = {218, 196, 191, 179, 192, 217};
constexpr unsigned char kDouble[6] = {201, 205, 187, 186, 200, 188};

constexpr std::string_view kNoticeLine =
    "        Meal-Master (tm) is a registered trademark of its respective "
    "owners.";
constexpr std::string_view kContact =
    "  Rubrix, Ordelle and Twinlo: free maintenance utilities for Meal-Master "
    "(tm)";

}  // namespace

void UseColors(ColorPair pair) {
  const uint8_t* c = State().colors;
  switch (pair) {
    case ColorPair::kNormal:
      platform::SetColor(c[1], c[2]);
      break;
    case ColorPair::kHighlight:
      platform::SetColor(c[5], c[6]);
      break;
    case ColorPair::kBlinkingHighlight:
      // Blinking is the highlight pair with 16 added to its first value.
      platform::SetColor(c[5] + 16, c[6]);
      break;
    case ColorPair::kSelection:
      platform::SetColor(c[7], c[8]);
      break;
  }
}

void LoadColorScheme() {
  static constexpr uint8_t kDefaults[9] = {0, 7, 0, 7, 0, 15, 0, 0, 7};
  ShellState& s = State();
  // The built-in colours go in first, so each early return below leaves a complete scheme. Element
  // 0 is a filler that lets the indexes run from 1 to 8.
  for (int k = 1; k <= 8; ++k) s.colors[k] = kDefaults[k];
  // Only a missing file means the built-in colours; one that is there but
  // cannot be read (a folder, a FIFO, no permission) goes to the error
  // report like any other file.
  if (!platform::NameExists("colors.mmf")) return;
  platform::DosFile file;
  if (!file.Open("colors.mmf", platform::OpenMode::kReadOnly)) return;
  int64_t length = file.Length();
  if (length <= 0) return;
  char bytes[8];
  // Entries the file has no byte for keep their built-in colour.
  if (!file.ReadAt(0, bytes, 8)) return;
  // Byte k - 1 of the file becomes colour k: a file of 3 bytes sets colours 1 to 3 and leaves 4 to
  // 8 built in, and bytes after the eighth are ignored.
  for (int k = 1; k <= 8 && k <= length; ++k) {
    s.colors[k] = static_cast<uint8_t>(bytes[k - 1]);
  }
  file.Close();
}

void DrawBox(int top, int left, int bottom, int right, BoxStyle style) {
  ScopedSection section(Sections().elapsed_time_exit);
  const unsigned char* piece = style == BoxStyle::kSingle ? kSingle : kDouble;
  // The corners take the other two columns: from 1 to 80 this is 78 characters. `right` must be
  // greater than `left`, or the length would be negative and turn into a huge size.
  std::string horizontal(right - left - 1, static_cast<char>(piece[1]));
  std::string vertical(1, static_cast<char>(piece[3]));
  platform::Locate(top, left);
  platform::Print(std::string(1, static_cast<char>(piece[0])) + horizontal +
                  static_cast<char>(piece[2]));
  // Only the two edge columns are printed, so text or a smaller box already inside the frame
  // survives. FramedHeader relies on this when it draws its inner box first.
  for (int r = top + 1; r < bottom; ++r) {
    platform::Locate(r, left);
    platform::Print(vertical);
    platform::Locate(r, right);
    platform::Print(vertical);
  }
  platform::Locate(bottom, left);
  platform::Print(std::string(1, static_cast<char>(piece[4])) + horizontal +
                  static_cast<char>(piece[5]));
}

std::string HeaderLine() {
  const ProgramProfile& p = Profile();
  std::string line(p.header_blanks, ' ');
  line += std::string(p.program_code) + " " + std::string(p.version_text) +
          " - " + std::string(p.long_name) + " for Meal-Master (tm) 8.0x";
  return Fit(line, 80);
}

std::string ContactLine() { return Fit(kContact, 80); }

void FramedHeader() {
  ScopedSection section(Sections().framed_header);
  // The clear and the lines drawn on the cleared screen are shown together.
  platform::ScopedFrame frame;
  platform::ClearScreen();
  DrawBox(8, 4, 19, 77, BoxStyle::kSingle);
  UseColors(ColorPair::kHighlight);
  DrawBox(2, 1, 22, 80, BoxStyle::kDouble);
  platform::Locate(1, 1);
  UseColors(ColorPair::kSelection);
  platform::PrintLine(HeaderLine());
  platform::Locate(23, 1);
  platform::Print(Fit(kNoticeLine, 80));
  UseColors(ColorPair::kNormal);
  platform::Locate(4, 1);
}

void PlainHeader() {
  ScopedSection section(Sections().plain_header);
  // The clear and the lines drawn on the cleared screen are shown together.
  platform::ScopedFrame frame;
  platform::ClearScreen();
  UseColors(ColorPair::kSelection);
  platform::Locate(1, 1);
  platform::PrintLine(HeaderLine());
  platform::Locate(23, 1);
  platform::PrintLine(ContactLine());
  UseColors(ColorPair::kNormal);
  platform::Locate(4, 1);
  MarkClosingText();
}

void KeyPrompt() {
  ScopedSection section(Sections().key_prompt);
  platform::Locate(24, 18);
  UseColors(ColorPair::kHighlight);
  platform::Print("Press any key to continue or <ESCAPE> to abort . . .");
  UseColors(ColorPair::kNormal);
  platform::Locate(1, 1);
  // PollKey gives an empty text while no key is waiting, so this loops until one comes.
  std::string key;
  while (key.empty()) key = platform::PollKey();
  if (KeyCode(key) == 27) {
    // The flag is set before RunFrame, which takes over from here.
    State().abort_flag = 1;
    RunFrame();
  }
}

void BlinkCursor() {
  ShellState& s = State();
  ScopedSection section(Sections().blink_cursor);
  double t = platform::TimeOfDay() / 100;
  // Does not wait: a call that comes too early changes nothing, so an input loop has to keep
  // calling. The division by 100 makes 0.0015 stand for 0.15 in the units of TimeOfDay.
  if (t - s.blink_ref > 0.0015) {
    s.blink_ref = t;
    // Swapping the two texts makes each one the next to be shown, so they alternate without a
    // separate on/off flag.
    std::swap(s.cursor_text, s.other_text);
    platform::Locate(s.cursor_row, s.cursor_column);
    platform::Print(s.cursor_text);
  }
}

void PrintAt(int row, int column, std::string_view text, ColorPair pair) {
  UseColors(pair);
  platform::Locate(row, column);
  platform::Print(text);
}

void PrintMarked(std::string_view text) {
  bool highlight = false;
  UseColors(ColorPair::kNormal);
  size_t start = 0;
  // Runs one step past the last character, so that the end of the text acts as a mark and the
  // piece after the last real mark is printed too.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != kHighlightMark &&
        text[i] != kOutputPathMark) {
      continue;
    }
    platform::Print(text.substr(start, i - start));
    if (i < text.size()) {
      if (text[i] == kHighlightMark) {
        highlight = !highlight;
        UseColors(highlight ? ColorPair::kHighlight : ColorPair::kNormal);
      } else {
        // Printed as it is, without a search for marks, and in the colours in force at that point.
        platform::Print(State().output_path);
      }
    }
    start = i + 1;
  }
  UseColors(ColorPair::kNormal);
}

// Counts bytes, one per column: for width 4, "ab" gets two blanks and "abcdef" becomes "abcd".
std::string Fit(std::string_view text, size_t width) {
  std::string fitted(text.substr(0, width));
  fitted.resize(width, ' ');
  return fitted;
}

}  // namespace shell
