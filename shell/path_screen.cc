/*
 * Draws the screen where the output path and the database paths are entered, and alternates it
 * with the parameter screen. A loop paints everything from ShellState, hands the keys to
 * PathEditLoop and paints again when that returns. Painting also checks: each field is tested as
 * it is drawn, and the check prints its note or mark from where the cursor was left, so a field's
 * text and its check must stay together.
 */
#include "shell/path_screen.h"

#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/screen.h"
#include "shell/furniture.h"
#include "shell/parameter_screen.h"
#include "shell/path_edit.h"
#include "shell/path_grid.h"
#include "platform/picture.h"
#include "shell/pieces.h"
#include "shell/state.h"

namespace shell {
namespace {

constexpr ColorPair kNormal = ColorPair::kNormal;
constexpr ColorPair kHighlight = ColorPair::kHighlight;
constexpr ColorPair kBlinking = ColorPair::kBlinkingHighlight;

void DrawTitleAndHints() {
  ShellState& s = State();
  ScopedSection section(Sections().path_draw);
  s.blink_ref = platform::TimeOfDay() / 100;
  s.cursor_text = "_";
  FramedHeader();
  platform::Locate(4, 6);
  PrintPieces({{"Please enter the paths for the following Files:", kHighlight},
               {Profile().example_text, kNormal}});
  platform::PrintLine("");
  // The refusal line of an F5 shows once, on the redraw that F5 asked for.
  if (s.check_mode == "N" && s.path_error_flag == 1) {
    // ContinueToParameters leaves check_mode at "N" with the flag set when a path fails.
    // DrawOutputRow sets the mode back to "Y", so this test has to run before it.
    s.path_error_flag = 0;
    PrintAt(3, 6,
            "You can not proceed until all path errors have been corrected!",
            kBlinking);
    UseColors(kNormal);
  }
  platform::Locate(20, 6);
  PrintPieces(
      {{"(use ", kNormal},
       {"arrows/TAB/Backspace/Home/End/PG UP/PG DN/INS/DEL", kHighlight},
       {" to navigate)", kNormal}});
  platform::PrintLine("");
  platform::Locate(21, 4);
  PrintPieces({{"Once the filespecs are correct, Press ", kNormal},
               {"<F5>", kBlinking},
               {" to ", kNormal},
               {"Continue", kBlinking},
               {" with the program.", kNormal}});
}

void DrawOutputRow() {
  ShellState& s = State();
  ScopedSection section(Sections().path_draw_output);
  UseColors(kNormal);
  DrawBox(5, 4, 7, 77, BoxStyle::kSingle);
  PrintAt(6, 6, OutputLabel(), kHighlight);
  platform::PrintLine("");
  UseColors(kNormal);
  platform::Locate(6, OutputColumn());
  // Clipped to its field: a hand-edited file may hold a longer path.
  if (s.output_path != ".\\") {
    // A label of 23 characters puts the text in column 30 and leaves it 77 - 30 = 47 columns. For
    // ".\" CheckOutputPath prints the program's output note here instead.
    platform::Print(
        std::string_view(s.output_path).substr(0, 77 - OutputColumn()));
  }
  Window window = s.current_window;
  s.current_window = Window::kOutput;
  s.check_mode = "Y";
  CheckOutputPath();
  s.current_window = window;
}

void DrawDatabaseRows() {
  ShellState& s = State();
  ScopedSection section(Sections().path_draw_rows);
  Window window = s.current_window;
  // PathFieldWidth answers for the current window, so the database window is set while the rows
  // are drawn.
  s.current_window = Window::kDatabase;
  const int page = s.current_page;
  bool page_fault = false;
  for (int r = 1; r <= kRowsPerPage; ++r) {
    // A copy taken before CheckPath, which may turn an empty first entry into ".\"; this row is
    // drawn from the old text, while the next row's label test sees the new one.
    const std::string entry = s.path_grid[page][r];
    // The list shows one empty labelled row after its last entry only while
    // the cursor is on it, so the window grows as paths are added.
    bool labelled = !entry.empty() || r == 1 ||
                    (!s.path_grid[page][r - 1].empty() && r == s.current_row &&
                     !page_fault);
    if (labelled) {
      PrintAt(8 + r, 6,
              platform::FormatPicture("Database File ##:", (page - 1) * kRowsPerPage + r),
              kHighlight);
    }
    UseColors(kNormal);
    platform::Locate(8 + r, 24);
    if (!entry.empty() && entry != ".\\") {
      platform::Print(std::string_view(entry).substr(0, PathFieldWidth()));
    }
    s.check_mode = "Y";
    CheckPath(page, r);
    // CheckPath resets the flag for each row, so a fault is remembered here and keeps the extra
    // empty row from being labelled.
    if (s.path_error_flag == 1) page_fault = true;
  }
  s.current_window = window;
}

void FinishDrawing() {
  ShellState& s = State();
  ScopedSection section(Sections().path_draw_end);
  s.blink_ref = platform::TimeOfDay() / 100;
  s.other_text = " ";
  // Makes the edit loop load the current field's stored text, which the first typed character then
  // replaces.
  s.fresh_field = 1;
  PathLegend();
  // The checks made for the display leave no fault for the keys to come.
  s.path_error_flag = 0;
}

void DrawPathScreen() {
  DrawTitleAndHints();
  DrawOutputRow();
  DrawDatabaseRows();
  FinishDrawing();
}

}  // namespace

void PathScreen() {
  for (;;) {
    DrawPathScreen();
    // ParameterScreen returns only on its F5, and the next pass then checks the paths again. Esc
    // leaves through RunFrame, so the loop itself has no exit.
    if (PathEditLoop() == EditEnd::kParameters) ParameterScreen();
  }
}

void PathLegend() {
  ScopedSection section(Sections().path_legend);
  // The F3 text names the window the key would switch to, so callers change current_window before
  // calling this.
  bool database = State().current_window == Window::kDatabase;
  std::string f3 = database ? "=Output Window  " : "=Database Window  ";
  PrintAt(25, 1, "  ", kNormal);
  PrintLegend({"<ESC>", "=Abort  ", "<F1>", "=Help  ", "<F3>", f3, "<F5>",
               "=Parameters  ", "<F9>", "=Defaults  "});
}

void PathHelpPage() {
  ScopedSection section(Sections().path_help);
  PlainHeader();
  auto lines = [](ColorPair pair, std::initializer_list<std::string_view> t) {
    UseColors(pair);
    for (std::string_view line : t) platform::PrintLine(line);
  };
  const ProgramProfile& p = Profile();
  lines(kNormal, {p.path_help[0], p.path_help[1], p.path_help[2], ""});
  lines(kHighlight,
        {"C:\\MM\\       - Might be the location of your Meal-Master (tm) "
         "8.0x database     ",
         ".\\           - Designates the current directory, perhaps for "
         "output             "});
  lines(kNormal,
        {"",
         "You can process up to 90 databases. The database window will "
         "dynamically grow",
         "as you add more paths. Use the following keys to navigate this "
         "screen:",
         ""});
  // Each text line is padded to 80 characters, so the highlight ends in the same column
  // throughout; recount the blanks when changing the wording.
  lines(kHighlight,
        {"Arrow Keys, TAB/Back TAB - Move between each database path "
         "specification        ",
         "Backspace                - Edit a current entry or move to the "
         "previous entry   ",
         "Home/End                 - Go to the first/last entry           "
         "                ",
         "Page Up/Page Down        - Go to the previous/next page of "
         "entries              ",
         "Insert/Delete            - Insert or Delete an entry at the "
         "current position    ",
         ""});
  lines(kNormal, {"When you have input your path entries, Press <F5> to "
                  "continue with the program."});
  KeyPrompt();
}

}  // namespace shell
