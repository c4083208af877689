// --keep-backups N of a run: read once from the command line and in force
// for the whole process, as the fresh state of each start-up does not
// forget it. The programs that rewrite indexes pass it to the backup steps.
#ifndef SHELL_BACKUPS_KEPT_H_
#define SHELL_BACKUPS_KEPT_H_

namespace shell {

// The most backups of the program's own series a database keeps (1 to
// 10), or 0 for the backup limit of ten slots.
inline constexpr int kMaxBackupsKept = 10;

void SetBackupsKept(int n);
int BackupsKept();

}  // namespace shell

#endif  // SHELL_BACKUPS_KEPT_H_
