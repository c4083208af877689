// The keys of a run without a terminal (--batch). Nothing is typed: where a
// screen waits, this rule answers as a user who starts the run with the
// saved parameters would: any key on the title screen, F5 on the path
// screen once every path passes its check, Enter on the parameter screen,
// and Enter on "SKIP IT" whenever the category picker asks (nothing is
// learned). A path that fails its check, or a damaged parameter file, ends
// the run before anything is written, with exit status 1 and a line saying
// what failed.
#ifndef SHELL_BATCH_KEYS_H_
#define SHELL_BATCH_KEYS_H_

#include <cstdio>
#include <string>

namespace shell {

// Starts the rule afresh; refusals are written to `err` as lines.
void StartBatchKeys(FILE* err);
void StopBatchKeys();
// True from StartBatchKeys to StopBatchKeys: nobody watches the run, so
// nothing it cannot read is repaired or replaced on a guess.
bool BatchRunning();
// Ends such a run at a damaged file it leaves as it is: `line`, which
// names the file and what is wrong, on the error stream; exit status 1.
[[noreturn]] void RefuseDamagedFile(const std::string& line);

// The key source of the run (platform::SetKeySource).
std::string BatchKey();

// Questions of the processing answered by skipping them.
int SkippedQuestions();

// True when the rule itself ended the run (a refused path, a damaged
// parameter file): the screen then holds no closing text.
bool EndedByRule();

}  // namespace shell

#endif  // SHELL_BATCH_KEYS_H_
