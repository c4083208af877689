// What a run tells whoever watches it besides its screen: each database it
// starts and finishes, and the share of the current one done. The screens
// need none of it (they show it themselves); a run without a screen turns
// it into lines. Processing code reports the same either way.
#ifndef SHELL_RUN_REPORT_H_
#define SHELL_RUN_REPORT_H_

#include <string>
#include <string_view>

namespace shell {

struct RunWatcher {
  void (*database_started)(const std::string& directory, int number);
  void (*database_finished)(const std::string& directory, int number);
  // The share's text as the screen shows it ("  42.17%"), when it changes.
  void (*share_done)(std::string_view percent_text);
};

// nullptr: nobody watches.
void SetRunWatcher(const RunWatcher* watcher);

void ReportDatabaseStarted(const std::string& directory, int number);
void ReportDatabaseFinished(const std::string& directory, int number);
void ReportShareDone(std::string_view percent_text);

}  // namespace shell

#endif  // SHELL_RUN_REPORT_H_
