// The Debian package: built with cpack from this build tree into a scratch
// folder, unpacked into a scratch root, and its programs run from there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/install/installed_tree.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using install_testing::CommandResult;
using install_testing::ExpectedTree;
using install_testing::HaveTool;
using install_testing::ListTree;
using install_testing::Quote;
using install_testing::RunShell;
using testing_support::ScratchDirectory;

std::vector<std::string> DebFiles(const std::string& folder) {
  std::vector<std::string> debs;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".deb") debs.push_back(entry.path());
  }
  return debs;
}

TEST(PackageTest, DebInstallsTheSuiteIntoAScratchRootAndRuns) {
  if (!fs::exists(MM_CPACK_COMMAND)) GTEST_SKIP() << "cpack is not installed";
  if (!HaveTool("dpkg-deb")) GTEST_SKIP() << "dpkg-deb is not installed";
  ScratchDirectory dir;
  CommandResult packed =
      RunShell(Quote(MM_CPACK_COMMAND) + " -G DEB --config " +
               Quote(std::string(MM_BUILD_DIR) + "/CPackConfig.cmake") +
               " -B " + Quote(dir.path() + "/out"));
  ASSERT_EQ(packed.status, 0) << packed.out << packed.err;
  const std::vector<std::string> debs = DebFiles(dir.path() + "/out");
  ASSERT_EQ(debs.size(), 1u) << packed.out;
  const std::string deb = debs[0];
  EXPECT_EQ(
      fs::path(deb).filename().string().rfind("mealmaster-utils_1.60_", 0), 0u)
      << deb;

  CommandResult fields = RunShell("dpkg-deb -f " + Quote(deb) +
                                  " Package Version Maintainer Depends");
  ASSERT_EQ(fields.status, 0) << fields.err;
  EXPECT_NE(fields.out.find("Package: mealmaster-utils\n"), std::string::npos)
      << fields.out;
  EXPECT_NE(fields.out.find("Version: 1.60\n"), std::string::npos)
      << fields.out;
  EXPECT_NE(fields.out.find("Maintainer: "), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("libc6"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("libstdc++6"), std::string::npos) << fields.out;

  const std::string root = dir.path() + "/root";
  CommandResult unpacked =
      RunShell("dpkg-deb -x " + Quote(deb) + " " + Quote(root));
  ASSERT_EQ(unpacked.status, 0) << unpacked.err;
  EXPECT_EQ(ListTree(root), ExpectedTree("usr/"));

  CommandResult version =
      RunShell(Quote(root + "/usr/bin/twnl") + " --version");
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out, "TWNL 1.60\n");
}

}  // namespace
