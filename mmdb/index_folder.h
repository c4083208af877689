// The folder a database's index files are worked in: its own, or when its
// INDEX.MME is a symbolic link, the folder of the index it leads to, so the
// link keeps leading to the live index and its backups lie beside it. Runs,
// locks, --backups and --restore all ask here, so they never disagree.
#ifndef MMDB_INDEX_FOLDER_H_
#define MMDB_INDEX_FOLDER_H_

#include <string>

namespace mmdb {

// A link that cannot be followed goes to the error trap.
std::string IndexFolderOf(const std::string& directory);

// For the checks and locks that come before a run: a link that cannot be
// followed gives `directory` itself, and the run's own look refuses it.
std::string IndexFolderOrOwn(const std::string& directory);

}  // namespace mmdb

#endif  // MMDB_INDEX_FOLDER_H_
