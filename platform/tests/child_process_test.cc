/*
 * Runs small shell scripts as child programs and checks where FindProgram and FindProgramFrom find
 * them, and what RunProgram passes on, returns and captures. SetUp builds a temporary root, makes
 * its work folder the current directory and puts its bin folder first on PATH. Scripts leave what
 * they saw in files in work, which Get reads back. PATH and the current directory belong to the
 * whole process, so TearDown sets them to the saved values.
 */
#include "platform/child_process.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A name no directory of the test machine holds.
constexpr char kProgram[] = "MMCHILD-TEST-PROGRAM";

class ChildProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_cwd_ = fs::current_path();
    const char* path = getenv("PATH");
    saved_path_ = path ? path : "";
    std::string pattern = fs::temp_directory_path() / "child-XXXXXX";
    // mkdtemp writes the unique name over the X's, so it needs the string's own writable buffer.
    root_ = mkdtemp(pattern.data());
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "work");
    fs::current_path(root_ / "work");
    setenv("PATH", ((root_ / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    // The current directory lies under root_, so it is left before the tree is removed.
    fs::current_path(saved_cwd_);
    fs::remove_all(root_);
  }
  // A shell script `name` in the folder `where` under the test's root.
  void Script(const std::string& where, const std::string& name,
              const std::string& body) {
    fs::path file = root_ / where / name;
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(file, fs::perms::owner_all);
  }
  // Gives an empty string for a file that cannot be opened, as for an empty one.
  static std::string Get(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  fs::path saved_cwd_, root_;
  std::string saved_path_;
};

TEST_F(ChildProcessTest, FindsTheProgramAlongThePath) {
  Script("bin", kProgram, "exit 0");
  EXPECT_EQ(FindProgram(kProgram), (root_ / "bin" / kProgram).string());
  EXPECT_EQ(FindProgram("MMCHILD-NOWHERE"), "");
  // Seen from work this path does lead to the script, so it is refused for being a path, not for
  // want of a file.
  EXPECT_EQ(FindProgram("../bin/MMCHILD-TEST-PROGRAM"), "") << "names only";

  // Not executable: not a program.
  fs::permissions(root_ / "bin" / kProgram, fs::perms::owner_read);
  EXPECT_EQ(FindProgram(kProgram), "");
}

// An installed program finds its helper in the package's libexec folder
// before the copy beside itself (the build tree's layout), and both before
// one on PATH with the same name.
TEST_F(ChildProcessTest, LooksInTheHelperFolderThenBesideItselfThenOnPath) {
  fs::create_directories(root_ / "usr/bin");
  fs::create_directories(root_ / "usr/libexec/mealmaster-utils");
  // Ends in a slash because the expected results are built by plain joining; the ".." in the
  // helper's path stays unresolved.
  const std::string own = (root_ / "usr/bin").string() + "/";
  const std::string helper = own + "../libexec/mealmaster-utils/" + kProgram;
  struct Case {
    bool in_helper_folder, beside, on_path;
    std::string found;
  } cases[] = {
      {true, true, true, helper},
      {true, false, false, helper},
      {false, true, true, own + kProgram},
      {false, false, true, (root_ / "bin" / kProgram).string()},
      {false, false, false, ""},
  };
  for (const Case& c : cases) {
    // Clears the copies left by the previous row; removing one that is not there is no error.
    for (const char* where :
         {"usr/libexec/mealmaster-utils", "usr/bin", "bin"}) {
      fs::remove(root_ / where / kProgram);
    }
    if (c.in_helper_folder) {
      Script("usr/libexec/mealmaster-utils", kProgram, "exit 0");
    }
    if (c.beside) Script("usr/bin", kProgram, "exit 0");
    if (c.on_path) Script("bin", kProgram, "exit 0");
    EXPECT_EQ(FindProgramFrom(own, kProgram), c.found)
        << c.in_helper_folder << c.beside << c.on_path;
  }
  // Without a folder of its own only PATH is searched.
  Script("usr/libexec/mealmaster-utils", kProgram, "exit 0");
  Script("usr/bin", kProgram, "exit 0");
  // The last row emptied bin, so the two copies just written are the only ones, and neither lies
  // on PATH.
  EXPECT_EQ(FindProgramFrom("", kProgram), "");
}

TEST_F(ChildProcessTest, AnEmptyPathEntryIsTheCurrentDirectory) {
  Script("work", kProgram, "exit 0");
  setenv("PATH", "/usr/bin::/bin", 1);
  EXPECT_EQ(FindProgram(kProgram), std::string("./") + kProgram);
  // The script is still in work, but without the empty entry between the two colons nothing leads
  // there.
  setenv("PATH", "/usr/bin:/bin", 1);
  EXPECT_EQ(FindProgram(kProgram), "");
}

TEST_F(ChildProcessTest, PassesEachArgumentAsOneWordWithoutAShell) {
  Script("bin", kProgram,
         "pwd > where.txt\n"
         "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > args.txt");
  std::string error_line;
  EXPECT_EQ(
      RunProgram(kProgram, {"TMP001.TXT", "two words", "$HOME;*", "", "a\"b"},
                 &error_line),
      0);
  // The brackets make inner spaces and the empty argument visible. A shell in between would have
  // expanded $HOME and the star and split at the semicolon.
  EXPECT_EQ(Get("args.txt"),
            "[TMP001.TXT]\n[two words]\n[$HOME;*]\n[]\n[a\"b]\n");
  // Cuts the newline that pwd prints. The expected side is canonical because the temporary folder
  // may itself be reached through a link.
  EXPECT_EQ(fs::path(Get("where.txt").substr(0, Get("where.txt").size() - 1)),
            fs::canonical(root_ / "work"));
  EXPECT_EQ(error_line, "");
}

// A program ended by a signal is reported as 128 plus the signal's number, as shells do: kill -9
// gives 137.
TEST_F(ChildProcessTest, ReturnsTheExitStatus) {
  struct Case {
    std::string body;
    int status;
  } cases[] = {
      {"exit 0", 0},
      {"exit 1", 1},
      {"exit 7", 7},
      {"kill -9 $$", 128 + 9},
  };
  for (const Case& c : cases) {
    Script("bin", kProgram, c.body);
    std::string error_line;
    EXPECT_EQ(RunProgram(kProgram, {}, &error_line), c.status) << c.body;
  }
}

TEST_F(ChildProcessTest, AProgramThatIsNowhereDoesNotStartAndSaysSo) {
  // Filled beforehand to show that the message replaces old text instead of being added to it.
  std::string error_line = "left over";
  EXPECT_EQ(RunProgram("MMCHILD-NOWHERE", {"a"}, &error_line), -1);
  EXPECT_EQ(error_line, "MMCHILD-NOWHERE: program not found");
}

TEST_F(ChildProcessTest, KeepsTheScreenAndTheKeysToItself) {
  // cat returns only once its input ends, so the script would hang here if stdin stayed open. The
  // 300000 zero bytes are more than a Linux pipe holds by default (64 KiB): with stderr on a pipe,
  // the script reaches exit 2 only if the rest is drained after the first line.
  Script("bin", kProgram,
         "echo to the screen\n"
         "cat > stdin.txt\n"
         "printf 'QSORT: \\033[31mcannot\\tread\\n second line\\n' >&2\n"
         "head -c 300000 /dev/zero >&2\n"
         "exit 2");
  std::string error_line;
  EXPECT_EQ(RunProgram(kProgram, {}, &error_line), 2);
  EXPECT_EQ(Get("stdin.txt"), "") << "no keys reach the program";
  // The ESC and the tab are dropped, but "[31m" stays because its characters are printable.
  EXPECT_EQ(error_line, "QSORT: [31mcannotread")
      << "its first line, printable characters only";
}

}  // namespace
}  // namespace platform
