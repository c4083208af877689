/*
 * Holds the process-wide backup count, 0 until it is set.
 */
#include "shell/backups_kept.h"

namespace shell {
namespace {
int backups_kept = 0;
}  // namespace

void SetBackupsKept(int n) { backups_kept = n; }
int BackupsKept() { return backups_kept; }

}  // namespace shell
