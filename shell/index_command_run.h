// The commands of the command line that work on one database's index files
// without a run: --backups (list them) and --restore (go back to a backup).
#ifndef SHELL_INDEX_COMMAND_RUN_H_
#define SHELL_INDEX_COMMAND_RUN_H_

#include <cstdio>
#include <string>

#include "mmdb/restore_report.h"
#include "shell/profile.h"

namespace shell {

// Lines for INDEX.MME and every backup of the database at `path` (a DOS
// path as on the path screen, or a Linux path) to `out`. Returns the exit
// status.
int RunBackupsCommand(const ProgramProfile& profile, const std::string& path,
                      FILE* out, FILE* err);

// Makes backup `name` (INDEXOLD.RX0-9 for RBRX, INDEXOLD.DL0-9 for ORDL) the
// live index of the database at `path`. What is refused is refused before
// anything moves; the last line (on `out` after a success, else on `err`)
// says which index is live and where the other one is, also after a
// failure, and an interruption ends with that line as it stands then.
// Returns the exit status.
int RunRestoreCommand(const ProgramProfile& profile, const std::string& path,
                      const std::string& name, FILE* out, FILE* err,
                      const mmdb::RestoreOptions& options = {});

}  // namespace shell

#endif  // SHELL_INDEX_COMMAND_RUN_H_
