/*
 * Finds the databases in the path grid and takes or gives up the locks on their folders. Locking
 * and releasing both go through DatabaseFolders, so a database with a linked index counts as two
 * folders in both. LockDatabase reports a busy folder as false, and DatabaseInUse turns that into
 * the error report.
 */
#include "shell/database_selection.h"

#include <vector>

#include "mmdb/index_folder.h"
#include "platform/ascii.h"
#include "platform/atomic_replace.h"
#include "platform/dry_run.h"
#include "platform/failure.h"
#include "platform/folder_lock.h"
#include "shell/error_trap.h"

namespace shell {

bool SelectDatabase(std::string& entry) {
  if (entry == ".\\INDEX.MME") entry = ".\\";
  return !entry.empty();
}

namespace {

// The folders a database is worked in: its own, and when its INDEX.MME is a
// symbolic link, the folder the link leads to, where the new index and the
// backups are made. Another program may reach that one directly.
std::vector<std::string> DatabaseFolders(const std::string& directory) {
  std::vector<std::string> folders = {directory};
  const std::string index_folder = mmdb::IndexFolderOrOwn(directory);
  if (index_folder != directory) folders.push_back(index_folder);
  return folders;
}

}  // namespace

bool ReadsDatabasesOnly() {
  return Profile().reads_databases_only || platform::DryRun();
}

bool LockDatabase(const std::string& directory) {
  const platform::LockKind kind = ReadsDatabasesOnly()
                                      ? platform::LockKind::kShared
                                      : platform::LockKind::kExclusive;
  // Only kInUse counts as a refusal. When the second folder is in use, the lock just taken on the
  // first is not given back here.
  for (const std::string& folder : DatabaseFolders(directory)) {
    if (platform::LockFolder(folder, kind) == platform::LockOutcome::kInUse) {
      return false;
    }
  }
  return true;
}

void ReleaseUnlistedDatabases() {
  std::vector<platform::FolderIdentity> keep;
  platform::FolderIdentity identity;
  // The current directory is kept whether it is listed or not; a folder that cannot be identified
  // adds nothing to the list.
  if (platform::IdentifyFolder(".\\", &identity)) keep.push_back(identity);
  for (int page = 1; page <= kPages; ++page) {
    for (int row = 1; row <= kRowsPerPage; ++row) {
      const std::string& entry = State().path_grid[page][row];
      if (entry.empty()) continue;
      for (const std::string& folder : DatabaseFolders(entry)) {
        if (platform::IdentifyFolder(folder, &identity)) {
          keep.push_back(identity);
        }
      }
    }
  }
  platform::ReleaseFolderLocksExcept(keep);
}

void DatabaseInUse(const std::string& directory) {
  // Detail and code are stored first, because ErrorReport reads both and does not return.
  NoteErrorDetail(directory + " is in use by another program");
  State().error_code = platform::kErrPermissionDenied;
  ErrorReport(State().current_section);
}

bool SeveralDatabasesListed() {
  int databases = 0;
  for (int page = 1; page <= kPages; ++page) {
    for (int row = 1; row <= kRowsPerPage; ++row) {
      // A copy, since SelectDatabase would rewrite the entry in the grid.
      std::string entry = State().path_grid[page][row];
      if (SelectDatabase(entry) && ++databases > 1) return true;
    }
  }
  return false;
}

std::string ReportFileName(std::string_view file_name) {
  const std::string& out = State().output_path;
  // ".\" gives "TITLES.TXT", "c:\out\" gives "C:\OUT\TITLES.TXT".
  if (out.compare(0, 2, ".\\") == 0) return std::string(file_name);
  return platform::AsciiUpper(out) + std::string(file_name);
}

}  // namespace shell
