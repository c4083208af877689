// The Debian package: built with cpack from this build tree into a scratch
// folder, unpacked into a scratch root, its programs run from there, and
// checked against Debian policy as lintian and readelf see it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/install/installed_tree.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using install_testing::CommandResult;
using install_testing::ExpectedTree;
using install_testing::HaveTool;
using install_testing::InstalledSizeKiB;
using install_testing::kLibexecDir;
using install_testing::ListTree;
using install_testing::Quote;
using install_testing::RunShell;
using testing_support::ScratchDirectory;

// A package made with cpack from the build tree under test.
class DebianPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(MM_CPACK_COMMAND)) GTEST_SKIP() << "cpack is not installed";
    if (!HaveTool("dpkg-deb")) GTEST_SKIP() << "dpkg-deb is not installed";
    CommandResult packed =
        RunShell(Quote(MM_CPACK_COMMAND) + " -G DEB --config " +
                 Quote(std::string(MM_BUILD_DIR) + "/CPackConfig.cmake") +
                 " -B " + Quote(dir_.path() + "/out"));
    ASSERT_EQ(packed.status, 0) << packed.out << packed.err;
    EXPECT_EQ(packed.err.find("CMake Warning"), std::string::npos)
        << packed.err;
    std::vector<std::string> debs;
    for (const auto& entry : fs::directory_iterator(dir_.path() + "/out")) {
      if (entry.path().extension() == ".deb") debs.push_back(entry.path());
    }
    ASSERT_EQ(debs.size(), 1u) << packed.out;
    deb_ = debs[0];
  }
  // The package unpacked below a scratch root; returns the root.
  std::string Unpack() {
    const std::string root = dir_.path() + "/root";
    CommandResult unpacked =
        RunShell("dpkg-deb -x " + Quote(deb_) + " " + Quote(root));
    EXPECT_EQ(unpacked.status, 0) << unpacked.err;
    return root;
  }

  ScratchDirectory dir_;
  std::string deb_;
};

TEST_F(DebianPackage, InstallsTheSuiteIntoAScratchRootAndRuns) {
  EXPECT_EQ(
      fs::path(deb_).filename().string().rfind("mealmaster-utils_1.60_", 0), 0u)
      << deb_;
  CommandResult fields =
      RunShell("dpkg-deb -f " + Quote(deb_) +
               " Package Version Maintainer Depends Installed-Size");
  ASSERT_EQ(fields.status, 0) << fields.err;
  EXPECT_NE(fields.out.find("Package: mealmaster-utils\n"), std::string::npos)
      << fields.out;
  EXPECT_NE(fields.out.find("Version: 1.60\n"), std::string::npos)
      << fields.out;
  EXPECT_NE(fields.out.find("Maintainer: Unset Maintainer - set "
                            "MM_PACKAGE_MAINTAINER before publishing "
                            "<unset@example.org>\n"),
            std::string::npos)
      << fields.out;
  EXPECT_NE(fields.out.find("libc6"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("libstdc++6"), std::string::npos) << fields.out;

  const std::string root = Unpack();
  EXPECT_EQ(ListTree(root), ExpectedTree("usr/", true));
  // Each link counts by its own size, not by its target's.
  EXPECT_NE(fields.out.find("Installed-Size: " +
                            std::to_string(InstalledSizeKiB(root)) + "\n"),
            std::string::npos)
      << fields.out;

  CommandResult version =
      RunShell(Quote(root + "/usr/bin/twnl") + " --version");
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out.rfind("TWNL 1.60\n", 0), 0u) << version.out;
  CommandResult sort_version =
      RunShell(Quote(root + "/usr/" + kLibexecDir + "/QSORT") + " --version");
  EXPECT_EQ(sort_version.status, 0) << sort_version.err;
  EXPECT_EQ(sort_version.out.rfind("QSORT 1.60\n", 0), 0u);
}

// The programs as Debian builds them: position independent, read-only
// relocations bound at start, fortified functions, the stack protector,
// and no compiler notes left in the stripped files.
TEST_F(DebianPackage, ProgramsAreHardenedAndStripped) {
  if (!MM_RELEASE_BUILD) {
    GTEST_SKIP() << "checked in release builds with MM_HARDEN and no sanitizer";
  }
  if (!HaveTool("readelf")) GTEST_SKIP() << "readelf is not installed";
  const std::string root = Unpack();
  const std::vector<std::string> programs = {
      "usr/bin/RBRX", "usr/bin/ORDL", "usr/bin/TWNL",
      "usr/" + std::string(kLibexecDir) + "/QSORT"};
  for (const std::string& program : programs) {
    const std::string file = Quote(root + "/" + program);
    const std::string header = RunShell("readelf -h " + file).out;
    EXPECT_NE(header.find("DYN (Position-Independent Executable file)"),
              std::string::npos)
        << program << header;
    const std::string segments = RunShell("readelf -lW " + file).out;
    EXPECT_NE(segments.find("GNU_RELRO"), std::string::npos) << program;
    const std::string dynamic = RunShell("readelf -dW " + file).out;
    EXPECT_NE(dynamic.find("BIND_NOW"), std::string::npos) << program;
    const std::string symbols = RunShell("readelf --dyn-syms -W " + file).out;
    EXPECT_NE(symbols.find("__stack_chk_fail"), std::string::npos) << program;
    EXPECT_NE(symbols.find("_chk@"), std::string::npos)
        << program << " uses no fortified function";
    const std::string sections = RunShell("readelf -SW " + file).out;
    EXPECT_EQ(sections.find(" .comment "), std::string::npos) << program;
    EXPECT_EQ(sections.find(" .debug_"), std::string::npos) << program;
  }
}

// Debian's own checker finds nothing wrong: no error and no warning, and
// none of its notes on hardening, stray sections or compression either.
TEST_F(DebianPackage, LintianFindsNoErrorOrWarning) {
  if (!MM_RELEASE_BUILD) {
    GTEST_SKIP() << "checked in release builds with MM_HARDEN and no sanitizer";
  }
  if (!HaveTool("lintian")) GTEST_SKIP() << "lintian is not installed";
  CommandResult checked =
      RunShell("lintian --pedantic --display-info " + Quote(deb_));
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  std::istringstream lines(checked.out);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
    EXPECT_NE(line.rfind("W: ", 0), 0u) << line;
    for (const char* tag :
         {"hardening-", "binary-has-unneeded-section", "uncompressed-",
          "-max-compression", "timestamped-gzip", "no-copyright-file",
          "no-changelog", "copyright-", "changelog-"}) {
      EXPECT_EQ(line.find(tag), std::string::npos) << line;
    }
  }
}

}  // namespace
