// The category cleaning run: every listed database rewritten with cleaned
// categories behind a backup of its old index, each changed recipe
// reported in CAT.TXT in the OutputPath.
#ifndef CATCLEAN_CLEANING_RUN_H_
#define CATCLEAN_CLEANING_RUN_H_

#include "catclean/category_rules.h"
#include "shell/backup_screen.h"

namespace catclean {

// The RX series, and the run's screen while a backup is made: the name it
// will have on row 7 under the database's lines, the oldest on row 15.
inline constexpr shell::BackupScreen kRbrxBackupScreen = {
    .backup_code = "RX",
    .oldest_backup_row = 15,
    .saved_as_lead = "A current backup will be saved as ",
    .saved_as_row = 7,
};

// The rules' options as the parameter set holds them now.
CategoryRuleOptions RuleOptionsFromParameters();

// Adds to ChangedCount and TotalCount; the run frame sets them to 0.
void RunCategoryCleaning();

}  // namespace catclean

#endif  // CATCLEAN_CLEANING_RUN_H_
