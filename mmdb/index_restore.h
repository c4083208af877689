// Going back to a backup: a backup of INDEX.MME becomes the live index
// again through the same crash-safe steps a run's swap takes, so that at
// every moment INDEX.MME is either the index it replaces or the backup.
#ifndef MMDB_INDEX_RESTORE_H_
#define MMDB_INDEX_RESTORE_H_

#include <string>

#include "mmdb/index_backup.h"

namespace mmdb {

// Makes INDEXOLD.<code><slot> of the database in `directory` its live
// index, the code and the backup lines being those of the program's
// `screen`. The index it replaces becomes the newest backup (slot 0, the
// others moving up as in a run, the backup itself with them, so it stays a
// file); a synced copy of the backup is put in place by one atomic rename.
// A backup series without a free slot ends the program with the limit
// message, changing nothing; failures go to the error trap. Returns the
// name the backup has afterwards.
std::string RestoreIndexBackup(const std::string& directory,
                               const BackupScreen& screen, int slot);

}  // namespace mmdb

#endif  // MMDB_INDEX_RESTORE_H_
