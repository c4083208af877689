#include "shell/path_edit.h"

#include <algorithm>
#include <string>

#include "platform/dos_file.h"
#include "platform/screen.h"
#include "shell/database_selection.h"
#include "shell/furniture.h"
#include "shell/keys.h"
#include "shell/path_grid.h"
#include "shell/path_screen.h"
#include "shell/run_frame.h"
#include "shell/state.h"

namespace shell {
namespace {

enum class KeyResult { kGoOn, kRedraw, kParameters };

KeyResult From(Outcome outcome) {
  return outcome == Outcome::kRedraw ? KeyResult::kRedraw : KeyResult::kGoOn;
}

// F5: every path is checked silently; the first fault takes the cursor to
// its field, where the redraw shows its mark and the refusal line.
KeyResult ContinueToParameters() {
  ShellState& s = State();
  CommitField();
  s.check_mode = "N";
  s.path_error_flag = 0;
  Window window = s.current_window;
  s.current_window = Window::kOutput;
  CheckOutputPath();
  if (s.path_error_flag == 1) return KeyResult::kRedraw;
  s.current_window = Window::kDatabase;
  if (s.path_grid[1][1].empty()) s.path_grid[1][1] = ".\\";
  for (int page = 1; page <= kPages; ++page) {
    for (int row = 1; row <= kRowsPerPage; ++row) {
      if (s.path_grid[page][row].empty()) continue;
      CheckPath(page, row);
      if (s.path_error_flag == 1) {
        s.current_page = page;
        s.current_row = row;
        return KeyResult::kRedraw;
      }
    }
  }
  s.current_window = window;
  ReleaseUnlistedDatabases();
  return KeyResult::kParameters;
}

// F9. Its probe runs outside the checks: a current directory that cannot
// be probed ends the program with the error report.
KeyResult SetDefaults() {
  ShellState& s = State();
  for (int page = 1; page <= kPages; ++page) {
    for (int row = 1; row <= kRowsPerPage; ++row) s.path_grid[page][row] = "";
  }
  if (platform::ProbeFile("INDEX.MME").length > 0) s.path_grid[1][1] = ".\\";
  s.output_path = ".\\";
  s.current_window = Window::kOutput;
  s.path_error_flag = 0;
  s.current_row = 1;
  s.current_page = 1;
  return KeyResult::kRedraw;
}

// End: the last non-empty entry. An empty grid has none; the cursor then
// stands on the first entry, the one a new list begins with.
void GoToLastEntry() {
  ShellState& s = State();
  s.current_page = 1;
  s.current_row = 1;
  for (int page = kPages; page >= 1; --page) {
    for (int row = kRowsPerPage; row >= 1; --row) {
      if (!s.path_grid[page][row].empty()) {
        s.current_page = page;
        s.current_row = row;
        return;
      }
    }
  }
}

// Where the cursor stands after the text: a text longer than its field (a
// hand-edited parameter file can hold one) shows its start, and the cursor
// waits on the field's last column.
int CursorColumnAfter(const std::string& text) {
  const int room = PathFieldWidth() - 1;
  return PathFieldColumn() + std::min(static_cast<int>(text.size()), room);
}

KeyResult Backspace() {
  ShellState& s = State();
  if (s.edit_buffer.empty()) return From(MovePrevious());
  s.fresh_field = 0;
  const bool clipped =
      static_cast<int>(s.edit_buffer.size()) >= PathFieldWidth();
  s.edit_buffer.pop_back();
  if (clipped) {
    PrintAt(s.cursor_row, PathFieldColumn(),
            Fit(s.edit_buffer, static_cast<size_t>(PathFieldWidth())),
            ColorPair::kNormal);
    s.cursor_column = CursorColumnAfter(s.edit_buffer);
    return KeyResult::kGoOn;
  }
  --s.cursor_column;
  PrintAt(s.cursor_row, s.cursor_column, " ", ColorPair::kNormal);
  return KeyResult::kGoOn;
}

KeyResult CommandKey(int index) {
  ShellState& s = State();
  const bool output = s.current_window == Window::kOutput;
  if (IsPreviousKey(index)) return From(MovePrevious());
  if (IsNextKey(index)) return From(MoveNext());
  switch (index) {
    case kKeyEsc:
      s.abort_flag = 1;
      RunFrame();
    case kKeyBackspace:
      return Backspace();
    case kKeyF1:
      CommitField();
      PathHelpPage();
      return KeyResult::kRedraw;
    case kKeyF3:
      CommitField();
      if (s.path_error_flag != 0) return KeyResult::kGoOn;
      s.current_window = output ? Window::kDatabase : Window::kOutput;
      PathLegend();
      return KeyResult::kRedraw;
    case kKeyF5:
      return ContinueToParameters();
    case kKeyF9:
      return SetDefaults();
    case kKeyPageUp:
      PagePrevious();
      return KeyResult::kRedraw;
    case kKeyPageDown:
      PageNext();
      return KeyResult::kRedraw;
    case kKeyHome:
    case kKeyEnd:
      CommitField();
      if (s.path_error_flag != 0) return KeyResult::kGoOn;
      s.current_window = Window::kDatabase;
      if (index == kKeyEnd) {
        GoToLastEntry();
      } else {
        s.current_page = 1;
        s.current_row = 1;
      }
      return KeyResult::kRedraw;
    case kKeyEnter:
      MoveNext();
      return KeyResult::kRedraw;
    case kKeyInsert:
      if (output) {
        s.output_path.clear();  // the next check makes it ".\"
        return KeyResult::kRedraw;
      }
      if (!CurrentEntry().empty() && s.path_error_flag == 0) {
        return From(InsertEntry());
      }
      return KeyResult::kGoOn;
    case kKeyDelete:
      if (output) {
        s.output_path = ".\\";
        return KeyResult::kRedraw;
      }
      CurrentEntry().clear();
      return From(CompactGrid());
    default:
      return KeyResult::kGoOn;
  }
}

// A character for the field: the first one replaces a text just loaded.
KeyResult TypeCharacter(char c) {
  ShellState& s = State();
  if (s.fresh_field == 1) {
    s.fresh_field = 0;
    s.edit_buffer.clear();
    s.cursor_column = PathFieldColumn();
    PrintAt(s.cursor_row, s.cursor_column, std::string(PathFieldWidth(), ' '),
            ColorPair::kNormal);
    PrintAt(3, 6, std::string(73, ' '), ColorPair::kNormal);
  }
  if (s.cursor_column < 75) {
    s.edit_buffer += c;
    PrintAt(s.cursor_row, s.cursor_column, std::string(1, c),
            ColorPair::kNormal);
    ++s.cursor_column;
  }
  return KeyResult::kGoOn;
}

std::string WaitInField() {
  ShellState& s = State();
  ScopedSection section(Sections().edit_loop);
  if (s.fresh_field == 1) {
    s.edit_buffer =
        s.current_window == Window::kOutput ? s.output_path : CurrentEntry();
  }
  s.cursor_row = PathFieldRow();
  s.cursor_column = CursorColumnAfter(s.edit_buffer);
  s.cursor_text = "_";
  s.other_text = " ";
  return ReadKey();
}

}  // namespace

EditEnd PathEditLoop() {
  ShellState& s = State();
  for (;;) {
    std::string key = WaitInField();
    bool command;
    int index = kKeyNone;
    {
      ScopedSection section(Sections().edit_key_lookup);
      PrintAt(s.cursor_row, s.cursor_column, "", ColorPair::kNormal);
      platform::PrintLine(" ");
      // Only control keys and extended keys are commands; everything else,
      // letters and digits and the code page's own letters such as "Ü",
      // is text for the field.
      unsigned char first = static_cast<unsigned char>(key[0]);
      command = first < 32 || first == 127;
      if (command) index = KeyIndex(key);
    }
    ScopedSection section(Sections().key_actions);
    KeyResult result = command ? CommandKey(index) : TypeCharacter(key[0]);
    if (result == KeyResult::kParameters) return EditEnd::kParameters;
    if (result == KeyResult::kRedraw || s.path_error_flag == 1 ||
        (CurrentEntry().empty() && s.edit_buffer.empty())) {
      return EditEnd::kRedraw;
    }
  }
}

}  // namespace shell
