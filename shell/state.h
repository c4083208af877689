// The program-wide state of the shell: one instance, made afresh by StartUp
// (so the restart after a parameter-file recovery really starts from
// scratch), living until the program ends.
#ifndef SHELL_STATE_H_
#define SHELL_STATE_H_

#include <cstdint>
#include <string>

#include "shell/profile.h"

namespace shell {

inline constexpr int kPages = 9;
inline constexpr int kRowsPerPage = 10;
inline constexpr int kKeyCodeCount = 35;
inline constexpr int kErrorMessageCount = 76;

enum class Window { kOutput, kDatabase };

struct ShellState {
  const ProgramProfile* profile = nullptr;

  float run_clock = 0;
  int abort_flag = 0;

  uint8_t colors[9] = {0, 7, 0, 7, 0, 15, 0, 0, 7};  // entries 1 to 8
  int16_t key_codes[kKeyCodeCount] = {};
  std::string error_messages[kErrorMessageCount + 1];
  int current_section = 1;
  int error_code = 0;

  std::string parameter_set[kMaxOptions + 1];  // 1 to option count
  std::string output_path;
  std::string path_grid[kPages + 1][kRowsPerPage + 1];  // [page][row]

  Window current_window = Window::kOutput;
  int current_page = 1;
  int current_row = 1;
  int path_error_flag = 0;
  std::string check_mode = "Y";
  std::string edit_buffer;
  int fresh_field = 1;

  int current_field = 1;
  int field_row[kMaxOptions + 1] = {};
  int field_column[kMaxOptions + 1] = {};

  // The blinking input cursor.
  int cursor_row = 1;
  int cursor_column = 1;
  std::string cursor_text = "_";
  std::string other_text = " ";
  double blink_ref = 0;

  // How the run ends: the exit status (0 done, 1 refused or failed), the
  // row the text it ends with starts on (the closing lines, the error
  // report), and the text of the last mark a path check showed.
  int exit_status = 0;
  int closing_row = 4;
  std::string path_mark;
};

ShellState& State();
const ProgramProfile& Profile();
const SectionTable& Sections();

// Makes a new state for `profile`, forgetting everything of the old one.
void ResetState(const ProgramProfile& profile);

// Sets CurrentSection while a section runs; the caller's number is in force
// again when it returns.
class ScopedSection {
 public:
  explicit ScopedSection(int section) : saved_(State().current_section) {
    State().current_section = section;
  }
  ~ScopedSection() { State().current_section = saved_; }
  ScopedSection(const ScopedSection&) = delete;
  ScopedSection& operator=(const ScopedSection&) = delete;

 private:
  int saved_;
};

// The option k as a switch: only exactly "Y" is on.
bool OptionOn(int k);

}  // namespace shell

#endif  // SHELL_STATE_H_
