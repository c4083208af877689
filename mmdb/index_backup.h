// Replacing INDEX.MME by a newly written INDEX.NEW behind a rotating series
// of ten backups per program (INDEXOLD.RX0-9 for RBRX, INDEXOLD.DL0-9 for
// ORDL), so that no moment is without a complete index.
#ifndef MMDB_INDEX_BACKUP_H_
#define MMDB_INDEX_BACKUP_H_

#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace mmdb {

// Scans and rotates the series, shows the backup lines, creates the
// placeholder and returns the chosen name ("INDEXOLD." + code + "0"). When
// all ten slots are taken it shows the limit message and ends the program.
std::string PrepareIndexBackup(const std::string& directory,
                               std::string_view backup_code);

// Opens directory + INDEX.MME for reading and INDEX.NEW (made afresh) for
// writing, copies record 1; ORDL (code "DL") also shows its backup line.
void BeginNewIndex(const std::string& directory, std::string_view backup_code,
                   const std::string& chosen_name, platform::DosFile& old_index,
                   platform::DosFile& new_index);

// With both files closed by the caller: makes INDEX.NEW the live index and
// keeps the old one under the chosen name (see ReplaceIndexWith). A failure
// ends in the error report with the old index live.
void CommitIndexReplacement(const std::string& directory,
                            const std::string& chosen_name);

}  // namespace mmdb

#endif  // MMDB_INDEX_BACKUP_H_
