// What the tests of the database steps on the programs' screens share: RBRX
// and ORDL as their runs make a backup (profile, section, backup screen),
// a fresh state for one such step, and the error report it may end in.
#ifndef TESTS_PROGRAMS_DATABASE_STEP_SUPPORT_H_
#define TESTS_PROGRAMS_DATABASE_STEP_SUPPORT_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "catclean/cleaning_run.h"
#include "catclean/rbrx_profile.h"
#include "catclean/rbrx_sections.h"
#include "mmdb/recipe_record.h"
#include "platform/screen.h"
#include "shell/backup_screen.h"
#include "shell/backups_kept.h"
#include "shell/furniture.h"
#include "shell/profile.h"
#include "shell/state.h"
#include "sorter/ordl_profile.h"
#include "sorter/ordl_sections.h"
#include "sorter/resort_database.h"
#include "tests/support/program_state.h"

namespace database_step_testing {

struct Program {
  std::string code;
  const shell::ProgramProfile& (*profile)();
  int section;  // in force while the run makes its backup
  const shell::BackupScreen& screen;
  std::string backup;  // the series, as the test names its files
  int oldest_row;      // of "Your Oldest backup is: ..."
};
inline const Program kRbrx = {"RBRX",
                              catclean::RbrxProfile,
                              catclean::kCleaningRunSection,
                              catclean::kRbrxBackupScreen,
                              "RX",
                              15};
inline const Program kOrdl = {"ORDL",
                              sorter::OrdlProfile,
                              sorter::kResortSection,
                              sorter::kOrdlBackupScreen,
                              "DL",
                              21};

inline std::string Slot(const Program& p, int n) {
  return "INDEXOLD." + p.backup + std::to_string(n);
}

// A fresh state of `p` with the error trap in place, a blank screen, the
// backup limit in force and the run's section set.
inline void StartStep(const Program& p) {
  testing_support::StartProgramState(p.profile(), "");
  shell::SetBackupsKept(0);
  shell::State().current_section = p.section;
}

// The error report on the screen: code and section on row 5, the text of
// the code on row 7.
inline void ExpectErrorReport(int code, int section, std::string_view text) {
  EXPECT_EQ(platform::RowText(5).substr(0, 50),
            shell::Fit("An error has occured:  " + std::to_string(code) +
                           " ,in section:  " + std::to_string(section) + " ",
                       50));
  EXPECT_EQ(
      platform::RowText(7).substr(0, 60),
      shell::Fit("The error reported was: \"" + std::string(text) + "\"", 60));
}

// An index of `recipes` recipes, every byte `fill`, so each file of a test
// is told apart.
inline std::string Index(int recipes, char fill) {
  return std::string(mmdb::kRecordSize * static_cast<size_t>(recipes + 1),
                     fill);
}

}  // namespace database_step_testing

#endif  // TESTS_PROGRAMS_DATABASE_STEP_SUPPORT_H_
