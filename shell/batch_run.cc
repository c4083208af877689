#include "shell/batch_run.h"

#include <string>

#include "platform/atomic_replace.h"
#include "platform/dos_file.h"
#include "platform/keyboard.h"
#include "shell/batch_keys.h"
#include "shell/line_reporter.h"
#include "shell/program_end.h"
#include "shell/start_up.h"

namespace shell {

int RunBatch(const ProgramProfile& profile, FILE* out, FILE* err) {
  const std::string code(profile.program_code);
  // Something else by that name (a FIFO would hold the run for ever).
  if (platform::NameExists(profile.parameter_file) &&
      platform::FileSize(profile.parameter_file) < 0) {
    std::fprintf(err, "%s: %s is not a regular file\n", code.c_str(),
                 std::string(profile.parameter_file).c_str());
    return kExitFailed;
  }
  // Without its parameter file the program would write one of defaults and
  // work on whatever they name; a batch run does only what it was set to.
  if (platform::FileSize(profile.parameter_file) <= 0) {
    std::fprintf(err,
                 "%s: %s not found in the current directory; a run on a "
                 "terminal makes it\n",
                 code.c_str(), std::string(profile.parameter_file).c_str());
    return kExitFailed;
  }
  StartBatchKeys(err);
  StartLineReporter(err);
  platform::SetKeySource(BatchKey);
  int status = RunProgram(profile);
  platform::SetKeySource(nullptr);
  StopBatchKeys();
  StopLineReporter();

  if (!EndedByRule()) {
    WriteClosingText(status == kExitDone ? out : err);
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
