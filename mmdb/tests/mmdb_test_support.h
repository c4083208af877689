// What the tests of the database files share: two small program profiles
// standing in for RBRX and ORDL (only the values these routines read) and
// the two programs' backup screens, the error trap connected so that a
// failure ends in the error report, and record builders.
#ifndef MMDB_TESTS_MMDB_TEST_SUPPORT_H_
#define MMDB_TESTS_MMDB_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "catclean/cleaning_run.h"
#include "mmdb/recipe_index.h"
#include "mmdb/recipe_record.h"
#include "platform/dos_file.h"
#include "platform/screen.h"
#include "shell/backup_screen.h"
#include "shell/error_trap.h"
#include "shell/furniture.h"
#include "shell/profile.h"
#include "shell/state.h"
#include "sorter/resort_database.h"
#include "tests/support/file_faults.h"

namespace mmdb_testing {

// The processing sections the failures of these tests are reported in.
inline constexpr int kCleaningSection = 2700;
inline constexpr int kResortSection = 2900;

inline shell::SectionTable TestSections() {
  shell::SectionTable sections{};
  sections.check_path = 1600;
  sections.plain_header = 3500;
  sections.error_trap = 4900;
  sections.elapsed_time_exit = 5000;
  return sections;
}

inline const shell::ProgramProfile& TestProfile(std::string_view code) {
  static const shell::ProgramProfile rbrx = [] {
    shell::ProgramProfile p{};
    p.program_code = "RBRX";
    p.long_name = "Rubrix";
    p.version_text = "1.60";
    p.sections = TestSections();
    return p;
  }();
  static const shell::ProgramProfile ordl = [] {
    shell::ProgramProfile p{};
    p.program_code = "ORDL";
    p.long_name = "Ordelle";
    p.version_text = "1.60";
    p.sections = TestSections();
    return p;
  }();
  static const shell::ProgramProfile twnl = [] {
    shell::ProgramProfile p{};
    p.program_code = "TWNL";
    p.long_name = "Twinlo";
    p.version_text = "1.60";
    p.sections = TestSections();
    return p;
  }();
  if (code == "RBRX") return rbrx;
  if (code == "TWNL") return twnl;
  return ordl;
}

// The backup screens of RBRX and ORDL: the programs' own, which are plain
// values (nothing of the programs is linked).
using catclean::kRbrxBackupScreen;
using sorter::kOrdlBackupScreen;

// A fresh shell state for the program `code` with the error trap in place
// and a blank screen; `section` is in force as the processing would set it.
inline void StartProgram(std::string_view code, int section) {
  shell::ResetState(TestProfile(code));
  shell::BuildErrorMessageTable();
  shell::InstallErrorTrap();
  shell::State().current_section = section;
  platform::TheScreen() = platform::Screen{};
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

// A record whose every byte differs from its neighbours, so a byte carried
// to the wrong place shows.
inline mmdb::RecipeIndexRecord PatternRecord(int seed) {
  mmdb::RecipeIndexRecord record;
  for (int i = 0; i < mmdb::kRecordSize; ++i) {
    record.bytes[i] = static_cast<char>((i * 7 + seed * 31) & 0xFF);
  }
  return record;
}

inline std::string RecordBytes(const mmdb::RecipeIndexRecord& record) {
  return std::string(record.bytes, mmdb::kRecordSize);
}

// An index file of `records` pattern records (record 1 included).
inline std::string IndexBytes(int records, int seed = 0) {
  std::string bytes;
  for (int n = 1; n <= records; ++n) {
    bytes += RecordBytes(PatternRecord(seed * 1000 + n));
  }
  return bytes;
}

// What the programs write between BeginNewIndex and the commit: every
// recipe record of `old_index` with category slot `slot` set to `text`.
// With `sync_each`, each record reaches the disk on its own, so a kill can
// fall between any two of them.
inline void CopyRecordsChanging(platform::DosFile& old_index,
                                platform::DosFile& new_index, int slot,
                                std::string_view text, bool sync_each = false) {
  mmdb::RecipeIndexRecord record;
  for (int32_t n = 2; n <= mmdb::RecordCount(old_index); ++n) {
    mmdb::ReadRecord(old_index, n, &record);
    mmdb::SetCategoryText(record, slot, text);
    mmdb::WriteRecord(new_index, n, record);
    if (sync_each) new_index.Sync();
  }
}

// `index` with category 2 of every recipe set to `text`: what a run that
// copies its records through CopyRecordsChanging leaves live.
inline std::string WithCategory(const std::string& index,
                                std::string_view text) {
  std::string result = index.substr(0, mmdb::kRecordSize);
  for (size_t at = mmdb::kRecordSize; at < index.size();
       at += mmdb::kRecordSize) {
    mmdb::RecipeIndexRecord record;
    index.copy(record.bytes, mmdb::kRecordSize, at);
    mmdb::SetCategoryText(record, 2, text);
    result += RecordBytes(record);
  }
  return result;
}

// A file system without hard links (vfat, exFAT): every link made for the
// first backup fails as it does there.
inline void PlanWithoutLinks(testing_support::FileFaults& faults) {
  faults.FailEvery(platform::FileStep::kLink, "INDEXOLD.RX0", EPERM);
}

}  // namespace mmdb_testing

#endif  // MMDB_TESTS_MMDB_TEST_SUPPORT_H_
