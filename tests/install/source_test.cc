// The source tarball, as a distribution takes it: one folder of sources
// that builds the programs without GoogleTest.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/install/installed_tree.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using install_testing::CommandResult;
using install_testing::HaveTool;
using install_testing::Quote;
using install_testing::RunShell;
using testing_support::ScratchDirectory;

// The trailing slash lets this serve both as the prefix of each listed name and as a path to join
// file names to. It also makes the prefix test stricter: "mealmaster-utils-1.60.txt" does not
// start with it.
constexpr char kTopFolder[] = "mealmaster-utils-1.60/";

// Packs a fresh tarball into a scratch folder for each test. GoogleTest does not run a test's body
// after a skip or a fatal failure in SetUp, so the bodies can rely on tarball_ naming an existing
// file.
class SourceTarball : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(MM_CPACK_COMMAND)) GTEST_SKIP() << "cpack is not installed";
    if (!HaveTool("tar")) GTEST_SKIP() << "tar is not installed";
    CommandResult packed =
        RunShell(Quote(MM_CPACK_COMMAND) + " --config " +
                 Quote(std::string(MM_BUILD_DIR) + "/CPackSourceConfig.cmake") +
                 " -B " + Quote(dir_.path() + "/out"));
    ASSERT_EQ(packed.status, 0) << packed.out << packed.err;
    // Nothing for the packager to puzzle over, such as a pattern that
    // loses its escapes on the way.
    EXPECT_EQ(packed.err.find("CMake Warning"), std::string::npos)
        << packed.err;
    // The version is part of this name, of kTopFolder and of the --version check below, so the
    // three have to change together.
    tarball_ = dir_.path() + "/out/mealmaster-utils-1.60.tar.gz";
    ASSERT_TRUE(fs::exists(tarball_)) << packed.out;
  }

  ScratchDirectory dir_;
  std::string tarball_;
};

TEST_F(SourceTarball, HoldsTheSourcesInOneFolderAndNothingElse) {
  CommandResult listed = RunShell("tar -tzf " + Quote(tarball_));
  ASSERT_EQ(listed.status, 0) << listed.err;
  std::vector<std::string> names;
  std::istringstream lines(listed.out);
  for (std::string line; std::getline(lines, line);) names.push_back(line);
  for (const std::string& name : names) {
    EXPECT_EQ(name.rfind(kTopFolder, 0), 0u) << name;
    EXPECT_EQ(name.find("/.git/"), std::string::npos) << name;
    // The check above catches a .git folder and its contents, whose names hold "/.git/". This one
    // catches a plain .git file, such as a git worktree has, which tar lists without a closing
    // slash.
    EXPECT_NE(name, kTopFolder + std::string(".git")) << name;
    // With position 0, rfind matches only at the start, so "build/" or "build-release/" at the top
    // level fails, while the same word deeper in the tree passes.
    EXPECT_EQ(name.rfind(kTopFolder + std::string("build"), 0),
              std::string::npos)
        << name;
  }
  for (const char* file :
       {"CMakeLists.txt", "LICENSE", "README.md", "Makefile", "man/mm-qsort.1",
        "cmake/MmPackage.cmake", "debian/changelog", "shell/start_up.cc",
        "qsort/qsort_main.cc", "tests/install/source_test.cc"}) {
    EXPECT_NE(
        std::find(names.begin(), names.end(), kTopFolder + std::string(file)),
        names.end())
        << file;
  }
}

// Configured with the tests off and GoogleTest out of reach, the unpacked
// sources build the four programs, which run.
TEST_F(SourceTarball, BuildsTheProgramsWithoutGoogleTest) {
  CommandResult unpacked =
      RunShell("tar -xzf " + Quote(tarball_) + " -C " + Quote(dir_.path()));
  ASSERT_EQ(unpacked.status, 0) << unpacked.err;
  const std::string source = dir_.path() + "/" + kTopFolder;
  const std::string build = dir_.path() + "/build";
  // The last option makes CMake treat GTest as not found even where it is installed, so a
  // configure step that still required it would fail here.
  CommandResult configured = RunShell(
      Quote(MM_CMAKE_COMMAND) + " -S " + Quote(source) + " -B " + Quote(build) +
      " -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF"
      " -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON");
  ASSERT_EQ(configured.status, 0) << configured.out << configured.err;
  CommandResult built =
      RunShell(Quote(MM_CMAKE_COMMAND) + " --build " + Quote(build) +
               " -j 4 --target RBRX ORDL TWNL QSORT");
  ASSERT_EQ(built.status, 0) << built.out << built.err;
  for (const char* program : {"RBRX", "ORDL", "TWNL", "QSORT"}) {
    CommandResult version =
        RunShell(Quote(build + "/bin/" + program) + " --version");
    EXPECT_EQ(version.status, 0) << program << version.err;
    // The newline in the expected text pins the whole first line: "RBRX 1.601" would fail, but
    // more lines may follow.
    EXPECT_EQ(version.out.rfind(std::string(program) + " 1.60\n", 0), 0u)
        << version.out;
  }
}

}  // namespace
