// What the fault tests share: two generated databases with an earlier
// backup in the first, the parameter file that lists them, and the checks
// that no database is damaged whatever the fault.
#ifndef RELIABILITY_TESTS_FAULT_FIXTURE_H_
#define RELIABILITY_TESTS_FAULT_FIXTURE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "reliability/index_check.h"
#include "reliability/program_case.h"
#include "sorter/title_filter.h"
#include "tests/support/program_run.h"
#include "tools/database_generator.h"

namespace reliability {

class FaultTest : public ::testing::Test {
 protected:
  // DB1 and DB2 under `root` (a folder of the scratch directory, "" for
  // the scratch directory itself).
  void MakeDatabases(const std::string& root = "", int recipes = 150) {
    root_ = root.empty() ? "" : root + "/";
    for (int k = 0; k < 2; ++k) {
      const std::string folder = Folder(k);
      std::filesystem::create_directories(folder);
      tools::GeneratorOptions options;
      options.seed = static_cast<uint32_t>(20 + k);
      options.recipes = recipes;
      std::string error;
      ASSERT_TRUE(tools::GenerateDatabase(folder, options, &error)) << error;
    }
    WriteCurrent(Folder(0) + "/INDEXOLD.RX0", std::string(634 * 2, 'r'));
    WriteCurrent(Folder(0) + "/INDEXOLD.DL0", std::string(634 * 2, 'd'));
    for (int k = 0; k < 2; ++k) pristine_[k] = ReadFolder(Folder(k));
  }

  std::string Folder(int k) const {
    return root_ + "DB" + std::to_string(k + 1);
  }
  // The PathGrid entry of database k.
  std::string Entry(int k) const {
    std::string entry = Folder(k) + "\\";
    for (char& c : entry) {
      if (c == '/') c = '\\';
    }
    return entry;
  }

  // The options of each program that make it write everything it can.
  static std::vector<std::string> Options(Program program) {
    switch (program) {
      case Program::kRbrx:
        return {"Y", "Y", "Y", "N", "Y", "Y", "Y", "Y"};
      case Program::kOrdl:
        return {"Y", "Y", "N", "Y", "Y", "N", std::string(15, ' ')};
      case Program::kTwnl:
        break;
    }
    return {"Y", "Y", "N", "N", "Y", "N"};
  }

  void WriteParameters(Program program, const std::string& output = ".\\") {
    WriteParameterFile(program, ParameterFileText(Options(program), output,
                                                  {Entry(0), Entry(1)}));
  }

  // Database k is exactly as it was: every file, byte for byte.
  void ExpectUntouched(int k) {
    EXPECT_EQ(ReadFolder(Folder(k)), pristine_[k]) << Folder(k) << " changed";
  }

  // Database k is as it was or completely rewritten, its old index and
  // earlier backups kept. Returns whether it was rewritten.
  bool ExpectKept(Program program, int k) {
    auto rewrite = [program](std::string_view before, std::string_view after) {
      if (program == Program::kRbrx) return CheckCleaned(before, after);
      return CheckSorted(before, after, sorter::ReadTitleFilterOptions());
    };
    bool rewritten = false;
    EXPECT_EQ(
        CheckDatabaseKept(Folder(k), BackupCodeOf(program),
                          pristine_[k].at("INDEX.MME"), rewrite, &rewritten),
        "");
    const std::map<std::string, std::string> now = ReadFolder(Folder(k));
    for (const auto& [name, bytes] : pristine_[k]) {
      bool kept = false;
      for (const auto& [other, content] : now) kept = kept || content == bytes;
      EXPECT_TRUE(kept) << Folder(k) << "/" << name << " is lost";
    }
    return rewritten;
  }

  static void ExpectReport(const CaseRun& run, int code, int section) {
    EXPECT_EQ(run.outcome, Outcome::kErrorReport) << run.screen;
    EXPECT_EQ(run.error_code, code) << run.screen;
    EXPECT_EQ(run.section, section) << run.screen;
  }

  testing_support::ScratchDirectory scratch_;
  std::string root_;
  std::map<std::string, std::string> pristine_[2];
};

}  // namespace reliability

#endif  // RELIABILITY_TESTS_FAULT_FIXTURE_H_
