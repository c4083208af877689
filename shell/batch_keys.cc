#include "shell/batch_keys.h"

#include "platform/cp437.h"
#include "platform/screen.h"
#include "shell/error_trap.h"
#include "shell/line_reporter.h"
#include "shell/path_grid.h"
#include "shell/program_end.h"
#include "shell/run_summary.h"
#include "shell/state.h"

namespace shell {
namespace {

const std::string kF5 = std::string(1, '\0') + '\x3f';
const std::string kEnter = "\r";

struct Rule {
  FILE* err = stderr;
  bool running = false;
  bool paths_checked = false;
  bool ended_by_rule = false;
  int skipped = 0;
} rule;

[[noreturn]] void EndRun() {
  rule.ended_by_rule = true;
  MarkRunFailed();
  throw ProgramEnd{};
}

// `what` names a path of the grid: code page 437, shown as UTF-8.
void Refuse(const std::string& what) {
  std::fprintf(rule.err, "%s: %s: %s\n",
               std::string(Profile().program_code).c_str(),
               platform::Cp437ToUtf8(what).c_str(), State().path_mark.c_str());
  NoteFailure(what + ": " + State().path_mark);
}

// The checks F5 makes, all of them, in the mode that shows each refusal's
// mark; every refused path is a line.
bool PathsAccepted() {
  ShellState& s = State();
  const std::string saved_mode = s.check_mode;
  s.check_mode = "Y";
  bool accepted = true;
  s.path_mark.clear();
  CheckOutputPath();
  if (s.path_error_flag == 1) {
    Refuse("Output path " + s.output_path);
    accepted = false;
  }
  if (s.path_grid[1][1].empty()) s.path_grid[1][1] = ".\\";
  for (int page = 1; page <= kPages; ++page) {
    for (int row = 1; row <= kRowsPerPage; ++row) {
      if (s.path_grid[page][row].empty()) continue;
      s.path_mark.clear();
      CheckPath(page, row);
      if (s.path_error_flag == 1) {
        Refuse("Database File " +
               std::to_string((page - 1) * kRowsPerPage + row) + " " +
               s.path_grid[page][row]);
        accepted = false;
      }
    }
  }
  s.check_mode = saved_mode;
  s.path_error_flag = 0;
  return accepted;
}

// A second wait on the path screen: F5 refused a path after all, one that
// had passed the checks a moment before (a failing disk, a folder taken
// away). The checks once more say which; when they all pass again, the
// field F5 stopped at is named with its code's text.
[[noreturn]] void RefusedAtStart() {
  ShellState& s = State();
  const bool output = s.current_window == Window::kOutput;
  const std::string field =
      output ? "Output path " + s.output_path
             : "Database File " +
                   std::to_string((s.current_page - 1) * kRowsPerPage +
                                  s.current_row) +
                   " " + s.path_grid[s.current_page][s.current_row];
  const int code = s.error_code;
  if (PathsAccepted()) {
    const std::string_view text = ErrorMessage(code);
    s.path_mark = code > 0 && !text.empty()
                      ? std::string(text)
                      : "refused when the run was to start";
    Refuse(field);
  }
  EndRun();
}

}  // namespace

void StartBatchKeys(FILE* err) {
  rule = Rule{};
  rule.err = err;
  rule.running = true;
}

void StopBatchKeys() { rule.running = false; }

bool BatchRunning() { return rule.running; }

void RefuseDamagedFile(const std::string& line) {
  std::fprintf(rule.err, "%s\n", line.c_str());
  NoteFailure(line);
  EndRun();
}

std::string BatchKey() {
  const ShellState& s = State();
  const SectionTable& sections = Sections();
  const int section = s.current_section;
  if (section == sections.key_prompt) return " ";
  if (section == sections.edit_loop) {
    if (rule.paths_checked) RefusedAtStart();
    if (!PathsAccepted()) EndRun();
    rule.paths_checked = true;
    return kF5;
  }
  if (section == sections.parameter_screen) return kEnter;
  if (section == sections.error_trap) {
    // The parameter file could not be read: the run does not go on with
    // defaults it was never given.
    WriteScreenLines(1, platform::TheScreen().last_line_row, rule.err);
    EndRun();
  }
  // A question of the processing: Enter leaves the category picker on its
  // first entry, "SKIP IT".
  ++rule.skipped;
  return kEnter;
}

int SkippedQuestions() { return rule.skipped; }

bool EndedByRule() { return rule.ended_by_rule; }

}  // namespace shell
