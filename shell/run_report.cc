/*
 * Passes a run's progress to one optional set of callbacks, held as a bare pointer, so the watcher
 * must outlive its registration; a database's start also goes into the run summary, watched or
 * not.
 */
#include "shell/run_report.h"

#include "shell/run_summary.h"

namespace shell {
namespace {
const RunWatcher* the_watcher = nullptr;
}  // namespace

void SetRunWatcher(const RunWatcher* watcher) { the_watcher = watcher; }

void ReportDatabaseStarted(const std::string& directory, int number) {
  NoteDatabaseStarted(directory, number);
  if (the_watcher) the_watcher->database_started(directory, number);
}

void ReportDatabaseFinished(const std::string& directory, int number) {
  if (the_watcher) the_watcher->database_finished(directory, number);
}

void ReportShareDone(std::string_view percent_text) {
  if (the_watcher) the_watcher->share_done(percent_text);
}

}  // namespace shell
