// Whole RBRX runs in-process: a scratch current directory holding RBRX.PRM
// and the databases, the keys from the title screen into the run, and
// readers for the files a run leaves.
#ifndef CATCLEAN_TESTS_RUN_FIXTURE_H_
#define CATCLEAN_TESTS_RUN_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catclean/rbrx_profile.h"
#include "tests/support/databases.h"
#include "tests/support/program_run.h"
#include "tests/support/text_files.h"
#include "tools/record_layout.h"

namespace catclean_testing {

inline constexpr int kRecord = tools::kRecordSize;

using Recipe = testing_support::TestRecipe;

class RunTest : public ::testing::Test {
 protected:
  // RBRX.PRM: the eight option letters, the OutputPath, then the grid
  // entries from page 1, row 1 on.
  void WriteParameters(const std::string& options, const std::string& output,
                       const std::vector<std::string>& entries) {
    scratch_.Write("RBRX.PRM", testing_support::ParameterFileText(
                                   testing_support::SwitchOptions(options),
                                   output, entries));
  }

  // folder/INDEX.MME (a header record, then the recipes) and
  // folder/CATFILE.MME; returns the index bytes.
  std::string WriteDatabase(const std::string& folder,
                            const std::vector<std::string>& table,
                            const std::vector<Recipe>& recipes,
                            bool with_category_file = true) {
    const std::string prefix = folder.empty() ? "" : folder + "/";
    std::string header(kRecord, '\0');
    tools::FillPseudoRandom(&header, 0, kRecord, 99);
    const std::string index = testing_support::WriteIndex(
        scratch_, folder, testing_support::IndexImage(header, recipes, 1));
    if (with_category_file) {
      scratch_.Write(prefix + "CATFILE.MME", tools::MakeCategoryFile(table));
    }
    return index;
  }

  bool Run(testing_support::ProgramRun& run) {
    run.StartProcessing();
    return run.Run();
  }

  bool Run() {
    testing_support::ProgramRun run(catclean::RbrxProfile());
    return Run(run);
  }

  // The lines of a text file, each with its CR LF.
  static std::string Lines(const std::vector<std::string>& lines) {
    return testing_support::CrLfText(lines);
  }

  static std::string Row(int row) {
    std::string text = testing_support::ProgramRun::Row(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  testing_support::ScratchDirectory scratch_;
};

// Title padded to column 61, the number in "##,###", a space, directory.
inline std::string EntryLine(std::string title, const std::string& number,
                             const std::string& directory) {
  title.resize(61, ' ');
  return title + std::string(6 - number.size(), ' ') + number + " " + directory;
}

inline std::string Line(const std::vector<std::string>& slots) {
  std::string line;
  for (int k = 0; k < 5; ++k) {
    std::string slot = k < static_cast<int>(slots.size()) ? slots[k] : "";
    slot.resize(11, ' ');
    line += (k > 0 ? "," : "") + slot;
  }
  return line;
}

}  // namespace catclean_testing

#endif  // CATCLEAN_TESTS_RUN_FIXTURE_H_
