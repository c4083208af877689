#include "shell/batch_run.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/atomic_replace.h"
#include "platform/dos_file.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/batch_keys.h"
#include "shell/line_reporter.h"
#include "shell/program_end.h"
#include "shell/run_summary.h"
#include "shell/start_up.h"
#include "shell/state.h"

namespace shell {
namespace {

void WriteWholeScreen(FILE* out) {
  WriteScreenLines(1, platform::TheScreen().last_line_row, out);
}

// The lines `write` puts out, noted as what failed.
void NoteScreenText(void (*write)(FILE*)) {
  char* data = nullptr;
  size_t size = 0;
  FILE* text = open_memstream(&data, &size);
  if (text == nullptr) return;
  write(text);
  std::fclose(text);
  NoteFailureLines(std::string_view(data, size));
  std::free(data);
}

void WriteJsonSummary(int status, FILE* out,
                      const std::string& failed_database = "") {
  std::fprintf(out, "%s\n", RunSummaryJson(status, failed_database).c_str());
}

}  // namespace

int RunBatch(const ProgramProfile& profile, FILE* out, FILE* err, bool json) {
  const std::string code(profile.program_code);
  ResetState(profile);
  // Something else by that name (a FIFO would hold the run for ever).
  if (platform::NameExists(profile.parameter_file) &&
      platform::FileSize(profile.parameter_file) < 0) {
    const std::string what =
        std::string(profile.parameter_file) + " is not a regular file";
    std::fprintf(err, "%s: %s\n", code.c_str(), what.c_str());
    if (json) {
      NoteFailure(what);
      WriteJsonSummary(kExitFailed, out);
    }
    return kExitFailed;
  }
  // Without its parameter file the program would write one of defaults and
  // work on whatever they name; a batch run does only what it was set to.
  if (platform::FileSize(profile.parameter_file) <= 0) {
    const std::string what =
        std::string(profile.parameter_file) +
        " not found in the current directory; a run on a terminal makes it";
    std::fprintf(err, "%s: %s\n", code.c_str(), what.c_str());
    if (json) {
      NoteFailure(what);
      WriteJsonSummary(kExitFailed, out);
    }
    return kExitFailed;
  }
  StartBatchKeys(err);
  StartLineReporter(err);
  platform::SetKeySource(BatchKey);
  int status = RunProgram(profile);
  platform::SetKeySource(nullptr);
  StopBatchKeys();
  StopLineReporter();

  if (json) {
    // The questions this rule answered by skipping them (RBRX's categories
    // with no learned replacement), as standard error counts them.
    if (SkippedQuestions() > 0) {
      NoteRunFigure("categories_left_unlearned", SkippedQuestions());
    }
    // What failed is the text that ends the run, as standard error has it:
    // the refusals, or the screen the run stopped on.
    if (status != kExitDone && !FailureNoted()) {
      NoteScreenText(EndedByRule() ? WriteWholeScreen : WriteClosingText);
    }
    WriteJsonSummary(status, out, CurrentDatabase());
  }
  if (!EndedByRule()) {
    if (!json || status != kExitDone) {
      WriteClosingText(status == kExitDone ? out : err);
    }
    if (status != kExitDone && !CurrentDatabase().empty()) {
      std::fprintf(err, "%s: this happened while working on %s\n", code.c_str(),
                   CurrentDatabase().c_str());
    }
  }
  if (SkippedQuestions() > 0) {
    std::fprintf(err,
                 "%s: %d categories with no learned replacement were left as "
                 "they were\n",
                 code.c_str(), SkippedQuestions());
  }
  return status;
}

}  // namespace shell
