/*
 * Ties the command line's list and restore entries to ListIndexFiles and RestoreIndexBackup.
 */
#include "mmdb/index_commands.h"

#include "mmdb/index_listing.h"
#include "mmdb/index_restore.h"

namespace mmdb {

const shell::IndexCommands kIndexCommands = {
    .list_index_files = ListIndexFiles,
    .restore_backup = RestoreIndexBackup,
};

}  // namespace mmdb
