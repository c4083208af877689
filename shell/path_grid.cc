#include "shell/path_grid.h"

#include <algorithm>

#include "mmdb/index_folder.h"
#include "platform/dos_file.h"
#include "platform/folder_lock.h"
#include "platform/screen.h"
#include "shell/database_selection.h"
#include "shell/error_trap.h"
#include "shell/furniture.h"
#include "shell/path_screen.h"
#include "shell/state.h"

namespace shell {
namespace {

constexpr int kEntries = kPages * kRowsPerPage;
constexpr int kPathColumn = 24;
constexpr int kDatabaseFieldWidth = 53;  // columns 24 to 76

// Entry k (1 to 90) in grid order: page-major.
std::string& Entry(int k) {
  return State()
      .path_grid[(k - 1) / kRowsPerPage + 1][(k - 1) % kRowsPerPage + 1];
}

int Position(int page, int row) { return (page - 1) * kRowsPerPage + row; }

bool Verbose() { return State().check_mode == "Y"; }

int CursorScreenRow() { return platform::TheScreen().row; }

// The message of the failure the probe ran into, ending in column 75.
void PrintErrorMark() {
  const ProgramProfile& p = Profile();
  std::string_view message = ErrorMessage(State().error_code);
  State().path_mark = message;
  std::string mark =
      std::string(p.error_mark_prefix) + std::string(message) + "]";
  PrintAt(CursorScreenRow(),
          p.error_mark_end_column - static_cast<int>(message.size()), mark,
          ColorPair::kBlinkingHighlight);
  UseColors(ColorPair::kNormal);
}

void PrintMarkLine(int column, std::string_view mark) {
  State().path_mark = mark.substr(1, mark.size() - 2);  // without [ ]
  PrintAt(CursorScreenRow(), column, "", ColorPair::kBlinkingHighlight);
  platform::PrintLine(mark);
  UseColors(ColorPair::kNormal);
}

// Probes under the path-check section, so that a failure becomes ErrorCode
// instead of an error report.
int64_t ProbeForCheck(const std::string& path) {
  State().error_code = 0;
  return platform::ProbeFile(path).length;
}

// A run that only reads its databases probes for reading, so that a
// read-only archive passes.
int64_t ProbeIndexForCheck(const std::string& path) {
  if (!ReadsDatabasesOnly()) return ProbeForCheck(path);
  State().error_code = 0;
  return platform::ProbeFileForReading(path).length;
}

// Two entries are one database when their texts are equal or when they
// reach the same folder (a symbolic link, "X\" beside ".\X\"), also
// through an INDEX.MME that is a symbolic link to the other's index.
bool SameDatabase(const std::string& other, const std::string& entry,
                  bool entry_known, const platform::FolderIdentity& identity) {
  if (other == entry) return true;
  platform::FolderIdentity other_identity;
  return entry_known &&
         platform::IdentifyFolder(mmdb::IndexFolderOrOwn(other),
                                  &other_identity) &&
         other_identity == identity;
}

bool HasDuplicate(int page, int row, const std::string& entry) {
  platform::FolderIdentity identity;
  const bool entry_known =
      platform::IdentifyFolder(mmdb::IndexFolderOrOwn(entry), &identity);
  bool found = false;
  for (int k = 1; k <= kEntries; ++k) {
    if (k == Position(page, row) || Entry(k).empty() ||
        !SameDatabase(Entry(k), entry, entry_known, identity)) {
      continue;
    }
    found = true;
    if (Verbose()) {
      PrintMarkLine(60, "[Duplicate Path]");
      break;
    }
  }
  return found;
}

}  // namespace

std::string OutputLabel() {
  return "Output from " + std::string(Profile().long_name) + ":";
}

int OutputColumn() { return 7 + static_cast<int>(OutputLabel().size()); }

int PathFieldRow() {
  const ShellState& s = State();
  return s.current_window == Window::kOutput ? 6 : 8 + s.current_row;
}

int PathFieldColumn() {
  return State().current_window == Window::kOutput ? OutputColumn()
                                                   : kPathColumn;
}

int PathFieldWidth() {
  return State().current_window == Window::kOutput ? 77 - OutputColumn()
                                                   : kDatabaseFieldWidth;
}

int TypedPathRoom(Window window) {
  constexpr int kTypingStops = 75;
  return kTypingStops -
         (window == Window::kOutput ? OutputColumn() : kPathColumn);
}

std::string& CurrentEntry() {
  ShellState& s = State();
  return s.path_grid[s.current_page][s.current_row];
}

void CheckOutputPath() {
  ShellState& s = State();
  ScopedSection section(Sections().check_path);
  s.path_error_flag = 0;
  if (s.output_path.empty()) s.output_path = ".\\";
  if (s.output_path == ".\\" && Verbose()) {
    platform::Print(Profile().output_note);
  }
  ProbeForCheck(s.output_path + std::string(Profile().output_probe_file));
  if (s.error_code > 0) {
    s.path_error_flag = 1;
    if (Verbose()) PrintErrorMark();
  }
}

void CheckPath(int page, int row) {
  ShellState& s = State();
  ScopedSection section(Sections().check_path);
  for (;;) {
    s.path_error_flag = 0;
    std::string& entry = s.path_grid[page][row];
    if (!entry.empty()) {
      if (HasDuplicate(page, row, entry)) s.path_error_flag = 1;
      int64_t length = ProbeIndexForCheck(entry + "INDEX.MME");
      if (s.error_code > 0) {
        s.path_error_flag = 1;
        if (Verbose()) PrintErrorMark();
      } else if (length < 1 && s.path_error_flag == 0) {
        s.path_error_flag = 1;
        if (Verbose()) PrintMarkLine(42, "[INDEX.MME not found in this path]");
      } else if (s.path_error_flag == 0 && !LockDatabase(entry)) {
        // Held from here to the end of the program, so no other program of
        // the suite can start on this database meanwhile.
        s.path_error_flag = 1;
        if (Verbose()) PrintMarkLine(49, "[In use by another program]");
      } else if (s.path_error_flag == 0 && entry == ".\\" && Verbose()) {
        platform::Print("   [INDEX.MME in current directory]");
      }
      return;
    }
    if (page != 1 || row != 1) return;
    // An empty first entry stands for the current directory when that
    // holds a recipe index; a failed probe counts as no index.
    if (ProbeIndexForCheck(".\\INDEX.MME") < 1) {
      if (Verbose()) {
        platform::Print(" [Please enter at least one database location]");
      }
      return;
    }
    entry = ".\\";
  }
}

void CommitField() {
  ShellState& s = State();
  ScopedSection section(Sections().commit_field);
  std::string& buffer = s.edit_buffer;
  if (!buffer.empty() && buffer.back() != '\\') {
    buffer += '\\';
    // A text longer than the field keeps the cursor on its last column.
    s.cursor_column =
        std::min(s.cursor_column + 1, PathFieldColumn() + PathFieldWidth() - 1);
  }
  if (buffer == "\\") buffer.clear();
  PrintAt(s.cursor_row, s.cursor_column, " ", ColorPair::kNormal);
  // The field's start is fixed; counting back from the cursor would miss it
  // by one when a lone backslash was just dropped.
  int start = PathFieldColumn();
  PrintAt(s.cursor_row, start, std::string(PathFieldWidth(), ' '),
          ColorPair::kNormal);
  platform::Locate(s.cursor_row, start);
  if (buffer != ".\\") {
    platform::Print(std::string_view(buffer).substr(0, PathFieldWidth()));
  }
  s.check_mode = "Y";
  if (s.current_window == Window::kOutput) {
    s.output_path = buffer;
    CheckOutputPath();
  } else {
    CurrentEntry() = buffer;
    CheckPath(s.current_page, s.current_row);
  }
  buffer.clear();
  s.fresh_field = 1;
}

Outcome CompactGrid() {
  ShellState& s = State();
  ScopedSection section(Sections().compact_grid);
  int hole = 0;
  for (int k = 1; k <= kEntries; ++k) {
    if (Entry(k).empty()) {
      if (hole == 0) hole = k;
    } else if (hole != 0) {
      Entry(hole) = std::move(Entry(k));
      Entry(k).clear();
      k = hole;  // the walk goes on after the filled hole
      hole = 0;
    }
  }
  if (CurrentEntry().empty()) {
    int row = kRowsPerPage;
    while (row > 1 && s.path_grid[s.current_page][row].empty()) --row;
    s.current_row = row;
  }
  return Outcome::kRedraw;
}

Outcome InsertEntry() {
  ShellState& s = State();
  ScopedSection section(Sections().insert_entry);
  CommitField();
  int c = Position(s.current_page, s.current_row);
  for (int k = kEntries; k > c; --k) Entry(k) = Entry(k - 1);
  Entry(c).clear();
  return Outcome::kRedraw;
}

namespace {

// What both moves do first: the field is stored, a field in error keeps
// the cursor, and from the output window either move goes to the database
// window. True when that was the whole move.
bool MoveEndedBeforeTheGrid() {
  ShellState& s = State();
  CommitField();
  if (s.path_error_flag == 1) return true;
  if (s.current_window == Window::kOutput) {
    s.current_window = Window::kDatabase;
    PathLegend();
    return true;
  }
  return false;
}

}  // namespace

Outcome MovePrevious() {
  ShellState& s = State();
  ScopedSection section(Sections().move_previous);
  if (MoveEndedBeforeTheGrid()) return Outcome::kContinue;
  if (CurrentEntry().empty()) return CompactGrid();
  if (--s.current_row == 0) {
    s.current_row = kRowsPerPage;
    return PagePrevious();
  }
  return Outcome::kContinue;
}

Outcome MoveNext() {
  ShellState& s = State();
  ScopedSection section(Sections().move_next);
  if (MoveEndedBeforeTheGrid()) return Outcome::kContinue;
  const int page = s.current_page;
  const int row = s.current_row;
  if (!CurrentEntry().empty()) {
    if (++s.current_row == kRowsPerPage + 1) {
      s.current_row = 1;
      return PageNext();
    }
    return Outcome::kContinue;
  }
  bool last_row = row == kRowsPerPage;
  if ((!last_row && s.path_grid[page][row + 1].empty()) ||
      (last_row && page < kPages && s.path_grid[page + 1][1].empty()) ||
      (last_row && page == kPages)) {
    s.current_row = 1;
    return PageNext();
  }
  return Outcome::kContinue;
}

Outcome PagePrevious() {
  ShellState& s = State();
  ScopedSection section(Sections().page_previous);
  if (s.path_error_flag == 1) return Outcome::kContinue;
  do {
    if (--s.current_page == 0) s.current_page = kPages;
  } while (s.current_page != 1 && s.path_grid[s.current_page][1].empty());
  return CompactGrid();
}

Outcome PageNext() {
  ShellState& s = State();
  ScopedSection section(Sections().page_next);
  if (s.path_error_flag == 1) return Outcome::kContinue;
  // Paging stops on a page with entries, on page 1, or on the page after a
  // full one, where the next entry would go.
  do {
    if (++s.current_page == kPages + 1) s.current_page = 1;
  } while (s.current_page > 1 && s.path_grid[s.current_page][1].empty() &&
           s.path_grid[s.current_page - 1][kRowsPerPage].empty());
  return CompactGrid();
}

}  // namespace shell
