// What every screen shares: the colour pairs, frames, the two headers, the
// key prompt and the blinking input cursor.
#ifndef SHELL_FURNITURE_H_
#define SHELL_FURNITURE_H_

#include <string>
#include <string_view>

namespace shell {

enum class ColorPair { kNormal, kHighlight, kBlinkingHighlight, kSelection };
enum class BoxStyle { kSingle, kDouble };

void UseColors(ColorPair pair);

// Built-in colours, then those of colors.mmf when it holds any bytes.
void LoadColorScheme();

void DrawBox(int top, int left, int bottom, int right, BoxStyle style);

// The 80-column header line of the program.
std::string HeaderLine();
// The line on row 23 of the plain header.
std::string ContactLine();

void FramedHeader();
void PlainHeader();

// Shows the prompt on row 24 and waits for a key; Esc aborts to the run
// frame instead of returning.
void KeyPrompt();

void BlinkCursor();

// Prints at (row, column) in the given colours, without a line end.
void PrintAt(int row, int column, std::string_view text, ColorPair pair);

// Prints a text whose kHighlightMark switch between the normal and the
// highlight colours and whose kOutputPathMark stand for the OutputPath;
// ends in the normal colours.
void PrintMarked(std::string_view text);

// A text cut or filled with blanks to `width` characters.
std::string Fit(std::string_view text, size_t width);

}  // namespace shell

#endif  // SHELL_FURNITURE_H_
