// Going back to a backup: a backup of INDEX.MME becomes the live index
// again through the same crash-safe steps a run's swap takes, so that at
// every moment INDEX.MME is either the index it replaces or the backup.
#ifndef MMDB_INDEX_RESTORE_H_
#define MMDB_INDEX_RESTORE_H_

#include <string>
#include <string_view>

#include "mmdb/restore_report.h"

namespace mmdb {

// Makes backup `request.slot` of the program's series `backup_code` the
// live index of the database in `directory`, in the folder a run works in
// (beside the target of an INDEX.MME that is a link).
//
// One scan of the slots decides everything, and anything it refuses (no
// backup there, a second name of the live index, bytes that are no index
// without --force, no free slot without --keep-backups) is set in
// `report` before anything moves. Otherwise a copy of the backup is made
// the way a run makes its new index; then, the interrupt signals held, the
// series makes room as in a run (the backup moving up with the others, so
// it stays a file) and the copy is swapped in, the index it replaces
// becoming INDEXOLD.xx0. `report` follows every step; failures go to the
// error trap.
void RestoreIndexBackup(const std::string& directory,
                        std::string_view backup_code,
                        const RestoreRequest& request, RestoreReport* report);

}  // namespace mmdb

#endif  // MMDB_INDEX_RESTORE_H_
