// What a run did, gathered as it goes, for the summary a script reads
// (--json): per database the figures its program notes and the backup its
// swap kept, the reports the closing lines name, run-wide figures, and
// what failed. The shell notes each database as it starts; the programs
// note their own figures, so the summary needs no knowledge of them.
#ifndef SHELL_RUN_SUMMARY_H_
#define SHELL_RUN_SUMMARY_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

// Forgets everything noted (a new run, or the restart after a recovery).
void ResetRunSummary();

// The database `number` of the path screen is being worked on; figures
// and the backup go to it. A database worked on twice (RBRX's cleaning run
// and its list) keeps one entry.
void NoteDatabaseStarted(const std::string& directory, int number);

// A figure of the database being worked on ("recipes_read", ...): set, not
// added, so two passes over a database may both note it.
void NoteDatabaseFigure(std::string_view name, int64_t value);

// The name the old index of the database being worked on was kept under
// by its swap, "" when the swap kept none.
void NoteBackupKept(const std::string& backup_name);

// A figure of the whole run ("duplicates_found", ...).
void NoteRunFigure(std::string_view name, int64_t value);

// A report of the output folder is saved: returns the name the closing
// lines give it (ReportFileName) and lists it in the summary.
std::string ReportSaved(std::string_view file_name);

// A line saying what failed, when a run is refused or fails, in code page
// 437 or (the screen's text as a run without one passes it on) in UTF-8;
// the lines are kept in order.
void NoteFailure(std::string_view cp437_line);
void NoteFailureUtf8(std::string_view utf8_line);
// Each line of `utf8_text` (lines ended by '\n'), as NoteFailureUtf8 does.
void NoteFailureLines(std::string_view utf8_text);
bool FailureNoted();

// The summary as one JSON object (one line, no line end). `failed_database`
// is the database being worked on when the run failed, or "".
std::string RunSummaryJson(int exit_status, const std::string& failed_database);

}  // namespace shell

#endif  // SHELL_RUN_SUMMARY_H_
