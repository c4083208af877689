// ProgramProfile: everything in which the shells of the three programs
// differ. The shell is written once and reads its per-program values here.
#ifndef SHELL_PROFILE_H_
#define SHELL_PROFILE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace shell {

inline constexpr int kMaxOptions = 8;

// Section numbers of the shell's own code (the processing sections belong
// to each program). The error report names the section a failure came from.
struct SectionTable {
  int start_up = 1;
  int title_screen = 100;
  int error_table;
  int key_table;
  int parameter_probe;
  int parameter_read;
  int start_up_end;
  int path_draw;
  int path_draw_output;
  int path_draw_rows;
  int path_draw_end;
  int edit_loop;
  int edit_key_lookup;
  int key_actions;
  int commit_field;
  int check_path = 1600;
  int compact_grid = 1700;
  int insert_entry = 1800;
  int move_previous = 1900;
  int move_next = 2000;
  int page_previous = 2100;
  int page_next;
  int path_legend;
  int parameter_screen;
  int run_frame;
  int run_frame_processing;
  int framed_header;
  int plain_header;
  int next_field;
  int previous_field;
  int path_help;
  int field_help[kMaxOptions];
  int key_prompt;
  int format_with_commas;
  int blink_cursor;
  int error_trap;
  int elapsed_time_exit;
};

// Help texts and labels may hold two marks: kHighlightMark switches between
// the normal and the highlight colours, kOutputPathMark stands for the
// OutputPath as entered.
inline constexpr char kHighlightMark = '\x01';
inline constexpr char kOutputPathMark = '\x02';

// The number of lines of a help page.
template <size_t N>
constexpr int LineCount(const std::string_view (&)[N]) {
  return static_cast<int>(N);
}

struct FieldSpec {
  int row;
  int value_column;
  int label_column;
  std::string_view label;  // marked text; ends in "< >" around the value
  std::string_view help_title;
  const std::string_view* help_lines;
  int help_line_count;
  std::string_view new_file_default;
  std::string_view f9_default;
  int list_width = 0;  // 0 for a Y/N switch; the width of a character list
};

struct ProgramProfile {
  std::string_view program_code;
  std::string_view long_name;
  std::string_view version_text;
  int option_count;
  std::string_view parameter_file;
  int banner_column;
  std::string_view banner[5];
  int header_blanks;
  std::string_view description[2];
  std::string_view output_probe_file;
  std::string_view output_note;
  std::string_view example_text;
  std::string_view error_mark_prefix;  // "[" or " ["
  int error_mark_end_column;           // the mark starts here - length
  std::string_view path_help[3];
  int legend_blanks;
  const FieldSpec* fields;
  SectionTable sections;
  void (*processing)();
  std::string_view usage;  // the text of --help, before the common part
  // A program whose parameter screen has more than Y/N fields sees each key
  // of that screen first. It returns true when it took the key; otherwise
  // the screen acts on *key, which the hook may have replaced by the key
  // its own entry ended with.
  bool (*field_key_hook)(std::string* key) = nullptr;
  // A program that only reads its databases checks INDEX.MME for reading
  // (so read-only archives pass) and shares each database with other
  // readers; the others check for writing and hold each database alone.
  bool reads_databases_only = false;
  // "RX" or "DL" for a program that rewrites indexes behind backups, ""
  // for one that never changes a database.
  std::string_view backup_code = "";
};

}  // namespace shell

#endif  // SHELL_PROFILE_H_
