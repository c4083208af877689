// Which PathGrid entries are databases, the same rule in every program:
// the grid is walked page 1 to 9, row 1 to 10; ".\INDEX.MME" counts as
// ".\"; every entry that is not empty is a database (whatever the path
// check accepts is processed). A database is announced by its number on the
// path screen.
#ifndef SHELL_DATABASE_SELECTION_H_
#define SHELL_DATABASE_SELECTION_H_

#include <string>

#include "shell/run_report.h"
#include "shell/state.h"

namespace shell {

// Normalises the entry in place and tells whether it is a database.
bool SelectDatabase(std::string& entry);

// Whether this run only reads its databases: TWNL always, the others in a
// dry run. Such a run checks them for reading and shares their locks.
bool ReadsDatabasesOnly();

// Takes the lock of the database for this program (shared for a run that
// only reads it). False when another program holds it.
bool LockDatabase(const std::string& directory);

// Gives up the locks of databases no longer listed (an entry checked and
// then changed), keeping those of the listed ones and of the current
// directory.
void ReleaseUnlistedDatabases();

// Ends the run in the error report, naming the database another program
// holds. Never returns.
[[noreturn]] void DatabaseInUse(const std::string& directory);

// Calls visit(directory, number) for each database in grid order. Each is
// locked before its visit: one that another program took since its path
// check ends the run before anything of it is written.
template <typename Visit>
void ForEachDatabase(Visit visit) {
  for (int page = 1; page <= kPages; ++page) {
    for (int row = 1; row <= kRowsPerPage; ++row) {
      std::string& entry = State().path_grid[page][row];
      if (SelectDatabase(entry)) {
        const int number = (page - 1) * kRowsPerPage + row;
        if (!LockDatabase(entry)) DatabaseInUse(entry);
        ReportDatabaseStarted(entry, number);
        visit(static_cast<const std::string&>(entry), number);
        ReportDatabaseFinished(entry, number);
      }
    }
  }
}

// True when the run processes more than one database: the progress boxes
// then label their percentage as the current database's own, since their
// count runs on across databases.
bool SeveralDatabasesListed();

// "TITLES.TXT" alone for an OutputPath in the current directory, else the
// OutputPath upper-cased followed by the name: the form the closing lines
// name a report file in.
std::string ReportFileName(std::string_view file_name);

}  // namespace shell

#endif  // SHELL_DATABASE_SELECTION_H_
