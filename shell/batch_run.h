// The run without a terminal (--batch): the program's own start-up, screens
// and run frame, with the batch key rule answering where a screen waits and
// the line reporter in place of the terminal mirror.
#ifndef SHELL_BATCH_RUN_H_
#define SHELL_BATCH_RUN_H_

#include <cstdio>

#include "shell/profile.h"

namespace shell {

// Runs the program with the parameter file of the current directory, as
// Enter on its parameter screen would. The closing lines go to `out`, or
// with `json` the run's summary as one JSON object in their place, also
// when the run fails; progress, refusals and errors to `err`. Returns the
// exit status.
int RunBatch(const ProgramProfile& profile, FILE* out, FILE* err,
             bool json = false);

}  // namespace shell

#endif  // SHELL_BATCH_RUN_H_
