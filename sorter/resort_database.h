// The re-sort of one database: its records copied from INDEX.MME into
// INDEX.NEW in the order of its sorted work file, each with its filtered
// title, so the recipes are renumbered in title order; then INDEX.NEW
// replaces INDEX.MME behind a backup INDEXOLD.DL0.
#ifndef SORTER_RESORT_DATABASE_H_
#define SORTER_RESORT_DATABASE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/backup_screen.h"
#include "sorter/change_preview.h"
#include "sorter/title_filter.h"

namespace sorter {

// The DL series, and the re-sort screen while a backup is made: row 7
// (the database's INDEX.MME line) blanked at each rename, the oldest
// backup on row 21, the name of the new one on row 5 above the re-sort box
// once INDEX.NEW is begun.
inline constexpr shell::BackupScreen kOrdlBackupScreen = {
    .backup_code = "DL",
    .oldest_backup_row = 21,
    .row_blanked_per_rename = 7,
    .saved_as_lead = "A backup will be saved as ",
    .saved_as_row = 5,
    .saved_as_column = 10,
    .saved_as_moment = shell::BackupScreen::SavedAsMoment::kNewIndexBegun,
};

// The record number a sorted line names from column 121 on (spaces
// ignored, digits read up to the first other character); 0 when there is
// none.
int32_t SourceRecordNumber(std::string_view sorted_line);

// Prints a recipe number of the re-sort box on `row` (10 old, 11 new)
// through "##,###", in every cell the box has for it.
void PrintResortNumber(int row, int32_t number);

// Steps after the sort: the backup series rotated and slot 0 reserved,
// the records of INDEX.MME copied into INDEX.NEW in the order of
// TMP001.SRT with the titles it holds, the new index put in place.
// `gathered` is the work file's line count, the base of the percentage;
// `options` are the filters the work file was made with, which give back
// the line breaks that the work file shows as spaces. Each title changed
// goes to `preview` when there is one. Returns what changed.
DatabaseChanges RewriteInSortedOrder(const std::string& directory,
                                     int32_t gathered,
                                     const TitleFilterOptions& options,
                                     ChangePreview* preview = nullptr);

// The whole re-sort: the work file built and sorted, then the rewrite.
void ResortDatabase(const std::string& directory, int number,
                    const TitleFilterOptions& options,
                    ChangePreview* preview = nullptr);

}  // namespace sorter

#endif  // SORTER_RESORT_DATABASE_H_
