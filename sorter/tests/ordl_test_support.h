// What the tests of ORDL's processing share: databases written record by
// record, ORDL.PRM, whole runs in-process with QSORT found, and a record of
// the progress rows as the run shows them.
#ifndef SORTER_TESTS_ORDL_TEST_SUPPORT_H_
#define SORTER_TESTS_ORDL_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/screen.h"
#include "shell/error_trap.h"
#include "shell/state.h"
#include "sorter/ordl_profile.h"
#include "tests/support/databases.h"
#include "tests/support/program_run.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_fixtures.h"
#include "tools/record_layout.h"

namespace ordl_testing {

using testing_support::ProgramRun;
using testing_support::PutProgramsOnPath;
using testing_support::ScopedDrive;
using testing_support::ScratchDirectory;

struct Recipe {
  std::string title;
  int16_t status = 0;
};

// One record per recipe, each with its own filler bytes so that a record
// copied to the wrong place shows.
inline std::string RecipeRecord(const Recipe& recipe, uint32_t seed) {
  return tools::MakeRecord(recipe.title, {"Main dish", "Soups"}, recipe.status,
                           seed);
}

using testing_support::HeaderRecord;

// INDEX.MME of a header and `recipes` in folder `name`; returns its bytes.
inline std::string WriteDatabase(const ScratchDirectory& dir,
                                 const std::string& name,
                                 const std::vector<Recipe>& recipes,
                                 uint32_t first_seed = 100) {
  std::vector<testing_support::TestRecipe> records;
  for (const Recipe& recipe : recipes) {
    records.push_back({recipe.title, {"Main dish", "Soups"}, recipe.status});
  }
  return testing_support::WriteIndex(
      dir, name,
      testing_support::IndexImage(HeaderRecord(), records, first_seed));
}

// The 634-byte records of an index file image (a partial one at the end
// is left out).
inline std::vector<std::string> Records(const std::string& bytes) {
  return testing_support::IndexRecords(bytes);
}

// The significant title of a record image.
inline std::string Title(const std::string& record) {
  return record.substr(1, static_cast<unsigned char>(record[0]));
}

// The re-sort work-file line for an unfiltered title and record number.
inline std::string ResortLineFor(const std::string& title, int record) {
  std::string key = platform::AsciiUpper(title);
  key.resize(60, ' ');
  std::string field = title;
  field.resize(60, ' ');
  return key + field + " " + std::to_string(record) + " ";
}

// ORDL.PRM: the six switches (as "NYNNNN"), the character list, the
// output path and the grid entries.
inline void WriteParameters(const ScratchDirectory& dir,
                            const std::string& switches,
                            const std::string& list, const std::string& output,
                            const std::vector<std::string>& databases) {
  std::vector<std::string> options = testing_support::SwitchOptions(switches);
  options.push_back(list);
  options.back().resize(15, ' ');
  dir.Write("ORDL.PRM",
            testing_support::ParameterFileText(options, output, databases));
}

// Runs ORDL from the title screen through the run with ORDL.PRM as written.
inline void RunOrdl() {
  PutProgramsOnPath();
  ProgramRun run(sorter::OrdlProfile());
  run.StartTime(100).StartProcessing().Time(100);
  ASSERT_TRUE(run.Run());
}

inline std::string Trimmed(int row) {
  std::string text = platform::RowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The rows from row 4 on, up to the active-time line.
inline std::vector<std::string> ClosingRows() {
  std::vector<std::string> rows;
  for (int row = 4; row <= 22; ++row) {
    std::string text = Trimmed(row);
    if (text.rfind("ORDL has been active for", 0) == 0) break;
    rows.push_back(text);
  }
  return rows;
}

// Keeps parts of the screen each time a watched row changes: the way to
// see what a run showed while it worked, which it never waits on. A state
// is kept only while the screen shows `label` at `where` and the first part
// holds something, so other screens and the half-drawn ones between the
// updates drop out.
struct ScreenRegion {
  int row;
  int column;
  int length;
};

class ScreenRecorder {
 public:
  ScreenRecorder(ScreenRegion where, std::string label, int watched,
                 std::vector<ScreenRegion> regions)
      : where_(where),
        label_(std::move(label)),
        watched_(watched),
        regions_(std::move(regions)) {
    Active().push_back(this);
    platform::SetScreenChangeHook(&ScreenRecorder::Changed);
  }
  ~ScreenRecorder() {
    std::erase(Active(), this);
    if (Active().empty()) platform::SetScreenChangeHook(nullptr);
  }
  ScreenRecorder(const ScreenRecorder&) = delete;
  ScreenRecorder& operator=(const ScreenRecorder&) = delete;

  // One text per state, the parts joined by "|".
  const std::vector<std::string>& states() const { return states_; }

 private:
  static std::vector<ScreenRecorder*>& Active() {
    static std::vector<ScreenRecorder*> active;
    return active;
  }

  static void Changed() {
    for (ScreenRecorder* recorder : Active()) recorder->Look();
  }

  void Look() {
    std::string watched = platform::RowText(watched_);
    if (watched == last_watched_) return;
    last_watched_ = watched;
    if (Part(where_) != label_) return;
    std::string state;
    for (size_t i = 0; i < regions_.size(); ++i) {
      const ScreenRegion& region = regions_[i];
      std::string part = Part(region);
      if (i == 0 && part.find_first_not_of(' ') == std::string::npos) return;
      if (i > 0) state += "|";
      state += part;
    }
    states_.push_back(state);
  }

  static std::string Part(const ScreenRegion& region) {
    return platform::RowText(region.row)
        .substr(region.column - 1, region.length);
  }

  ScreenRegion where_;
  std::string label_;
  int watched_;
  std::vector<ScreenRegion> regions_;
  std::string last_watched_;
  std::vector<std::string> states_;
};

// The progress of the re-sort, of the gathering of a work file and of the
// writing of the titles list.
inline constexpr ScreenRegion kResortLabel = {10, 10, 18};
inline constexpr char kResortText[] = "Old recipe number:";
inline constexpr ScreenRegion kGatheringLabel = {11, 15, 27};
inline constexpr char kGatheringText[] = "Titles gathered to process:";
inline constexpr ScreenRegion kSavingLabel = {11, 15, 26};
inline constexpr char kSavingText[] = "Saving sorted titles list:";

// A fresh ORDL state with the error trap connected, for testing one step
// without the screens before it; `section` as the run frame leaves it.
inline void StartStep() {
  testing_support::StartProgramState(sorter::OrdlProfile(), "");
  shell::State().current_section = 2500;
}

// The error report's two lines: code and section, and the code's text.
inline void ExpectErrorReport(int code, int section, const std::string& text) {
  EXPECT_EQ(Trimmed(5), "An error has occured:  " + std::to_string(code) +
                            " ,in section:  " + std::to_string(section));
  EXPECT_EQ(Trimmed(7), "The error reported was: \"" + text + "\"");
}

}  // namespace ordl_testing

#endif  // SORTER_TESTS_ORDL_TEST_SUPPORT_H_
