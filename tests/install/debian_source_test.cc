// The Debian source package: `dpkg-buildpackage -us -uc -b` in two copies
// of the source tree, in folders of different names and depths, gives the
// same .deb files byte for byte, stamped with the last commit's time; the
// package is the one cpack makes from this build tree (the same name,
// fields and files), and lintian finds nothing wrong with it. The builds
// run in copies because dpkg-buildpackage writes beside the tree it builds.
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
using install_testing::ExpectedTree;
using install_testing::HaveTool;
using install_testing::ListTree;
using install_testing::Quote;
using install_testing::ReadFile;
using install_testing::RunShell;
using testing_support::ScratchDirectory;

constexpr char kDeb[] = "mealmaster-utils_1.60_amd64.deb";

// The .deb files in `folder` by name.
std::vector<std::string> Debs(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".deb") {
      names.push_back(entry.path().filename());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// What an ELF file is: the programs differ between the two ways of
// building (their flags are Debian's in one, the project's in the other).
bool IsElf(const std::string& file) {
  return ReadFile(file).rfind(
             "\x7f"
             "ELF",
             0) == 0;
}

class DebianSourcePackage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!MM_RELEASE_BUILD) {
      GTEST_SKIP()
          << "checked in release builds with MM_HARDEN and no sanitizer";
    }
    for (const char* tool :
         {"dpkg-buildpackage", "dh", "dpkg-deb", "git", "tar"}) {
      if (!HaveTool(tool)) {
        GTEST_SKIP() << tool << " is not installed"
                     << (std::string(tool) == "dh" ? " (debhelper)" : "");
      }
    }
    CommandResult deps =
        RunShell("cd " + Quote(MM_SOURCE_DIR) + " && dpkg-checkbuilddeps");
    if (deps.status != 0) GTEST_SKIP() << deps.err;
    CommandResult epoch =
        RunShell("git -C " + Quote(MM_SOURCE_DIR) + " log -1 --format=%ct");
    if (epoch.status != 0) {
      GTEST_SKIP() << "the sources are not a git checkout: " << epoch.err;
    }
    epoch_ = epoch.out.substr(0, epoch.out.find('\n'));
  }

  // The sources as they stand, without version control data, build
  // folders or what an earlier package build left, copied to
  // `folder`/mealmaster-utils; returns that tree.
  std::string CopySources(const std::string& folder) {
    const std::string tree = folder + "/mealmaster-utils";
    fs::create_directories(tree);
    std::string excluded;
    for (const char* pattern :
         {"./.git", "./build*", "./obj-*", "./debian/.debhelper",
          "./debian/mealmaster-utils", "./debian/mealmaster-utils-dbgsym",
          "./debian/tmp", "./debian/files", "./debian/*.substvars",
          "./debian/debhelper-build-stamp"}) {
      excluded += " --exclude=" + Quote(pattern);
    }
    CommandResult copied =
        RunShell("tar -C " + Quote(MM_SOURCE_DIR) + excluded +
                 " -cf - . | tar -C " + Quote(tree) + " -xf -");
    EXPECT_EQ(copied.status, 0) << copied.err;
    return tree;
  }

  CommandResult Build(const std::string& tree) {
    return RunShell("cd " + Quote(tree) + " && SOURCE_DATE_EPOCH=" + epoch_ +
                    " DEB_BUILD_OPTIONS=parallel=4 dpkg-buildpackage -us -uc "
                    "-b");
  }

  ScratchDirectory dir_;
  std::string epoch_;
};

TEST_F(DebianSourcePackage, BuildsTheSamePackageTwiceAndAsCpackDoes) {
  // One copy is a git checkout of its own, whose last commit has the time
  // of the real one: the rules take the time from it. The other is given
  // it as SOURCE_DATE_EPOCH, as a build outside git would be.
  const std::string a = CopySources(dir_.path() + "/a");
  CommandResult committed = RunShell(
      "cd " + Quote(a) +
      " && git init -q && git add -A && GIT_COMMITTER_DATE=@" + epoch_ +
      " git -c user.name=Builder -c user.email=b@example.org"
      " commit -q --date=@" +
      epoch_ + " -m sources");
  ASSERT_EQ(committed.status, 0) << committed.err;
  const std::string b = CopySources(dir_.path() + "/b/another/folder");
  CommandResult built_a = Build(a);
  ASSERT_EQ(built_a.status, 0) << built_a.out << built_a.err;
  CommandResult built_b = Build(b);
  ASSERT_EQ(built_b.status, 0) << built_b.out << built_b.err;

  const std::string out_a = dir_.path() + "/a";
  const std::string out_b = dir_.path() + "/b/another/folder";
  const std::vector<std::string> debs = Debs(out_a);
  ASSERT_NE(std::find(debs.begin(), debs.end(), kDeb), debs.end())
      << built_a.out;
  EXPECT_EQ(Debs(out_b), debs);
  for (const std::string& deb : debs) {
    EXPECT_EQ(ReadFile(out_a + "/" + deb), ReadFile(out_b + "/" + deb))
        << deb << " differs between the two builds";
  }

  // Every entry of the package carries the commit's time.
  CommandResult listed =
      RunShell("dpkg-deb --fsys-tarfile " + Quote(out_a + "/" + kDeb) +
               " | tar -tvf - --full-time --utc");
  ASSERT_EQ(listed.status, 0) << listed.err;
  const std::string stamp =
      RunShell("date -u -d @" + epoch_ + " '+%Y-%m-%d %H:%M:%S'").out;
  std::istringstream entries(listed.out);
  int checked = 0;
  for (std::string line; std::getline(entries, line); ++checked) {
    EXPECT_NE(line.find(stamp.substr(0, stamp.find('\n'))), std::string::npos)
        << line;
  }
  EXPECT_GT(checked, 10);

  // The package cpack makes from this build tree: the same fields but the
  // size, the same files, the same bytes in all but the programs.
  CommandResult packed =
      RunShell(Quote(MM_CPACK_COMMAND) + " -G DEB --config " +
               Quote(std::string(MM_BUILD_DIR) + "/CPackConfig.cmake") +
               " -B " + Quote(dir_.path() + "/cpack"));
  ASSERT_EQ(packed.status, 0) << packed.out << packed.err;
  const std::string cpack_deb = dir_.path() + "/cpack/" + kDeb;
  for (const char* field : {"Package", "Version", "Architecture", "Maintainer",
                            "Depends", "Section", "Priority", "Description"}) {
    EXPECT_EQ(
        RunShell("dpkg-deb -f " + Quote(out_a + "/" + kDeb) + " " + field).out,
        RunShell("dpkg-deb -f " + Quote(cpack_deb) + " " + field).out)
        << field;
  }
  const std::string root = dir_.path() + "/root";
  const std::string cpack_root = dir_.path() + "/cpack-root";
  ASSERT_EQ(
      RunShell("dpkg-deb -x " + Quote(out_a + "/" + kDeb) + " " + Quote(root))
          .status,
      0);
  ASSERT_EQ(
      RunShell("dpkg-deb -x " + Quote(cpack_deb) + " " + Quote(cpack_root))
          .status,
      0);
  EXPECT_EQ(ListTree(root), ExpectedTree("usr/", true));
  EXPECT_EQ(ListTree(root), ListTree(cpack_root));
  for (const std::string& entry : ListTree(root)) {
    if (entry.find(" -> ") != std::string::npos) continue;
    const std::string file = root + "/" + entry;
    if (IsElf(file)) continue;
    EXPECT_EQ(ReadFile(file), ReadFile(cpack_root + "/" + entry)) << entry;
    EXPECT_EQ(fs::status(file).permissions(),
              fs::status(cpack_root + "/" + entry).permissions())
        << entry;
  }
  CommandResult version =
      RunShell(Quote(root + "/usr/bin/ordl") + " --version");
  EXPECT_EQ(version.out.rfind("ORDL 1.60\n", 0), 0u) << version.out;

  // Lintian, on the package and the build's record of itself, has no
  // error and no warning.
  if (HaveTool("lintian")) {
    CommandResult checked_package =
        RunShell("lintian --pedantic " +
                 Quote(out_a + "/mealmaster-utils_1.60_amd64.changes"));
    EXPECT_EQ(checked_package.status, 0)
        << checked_package.out << checked_package.err;
    std::istringstream lines(checked_package.out);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
      EXPECT_NE(line.rfind("W: ", 0), 0u) << line;
    }
  }
}

}  // namespace
