// The list of databases and the output folder of the command line: what
// each line becomes, which lines are refused and how they are named.
#include "shell/listed_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "catclean/rbrx_profile.h"
#include "dupfind/twnl_profile.h"
#include "platform/ascii.h"
#include "shell/directory_text.h"
#include "shell/state.h"
#include "sorter/ordl_profile.h"
#include "tests/programs/batch_test_support.h"
#include "tests/support/screen_fixtures.h"

namespace shell {
namespace {

using batch_testing::CaughtStream;
using testing_support::ScopedDrive;
using testing_support::ScratchDirectory;
using testing_support::TwoRecordIndex;

// HOME pointed at a folder while the object lives.
class ScopedHome {
 public:
  // The old value is copied into a string before setenv runs, because the pointer getenv returns
  // into the environment need not stay valid once the variable is replaced.
  explicit ScopedHome(const std::string& home) {
    if (const char* old = std::getenv("HOME")) saved_ = old;
    setenv("HOME", home.c_str(), 1);
  }
  ~ScopedHome() { setenv("HOME", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

// An empty text marks a refusal and is what the loop tests, so a case that should be accepted must
// give its full directory text. The reason is searched for as a part, which lets a case name just
// the words that matter.
struct TextCase {
  std::string written;
  Window window;
  std::string text;  // the directory text, or "" when refused
  std::string why;   // a part of the reason when refused
};

TEST(ListedPathsTest, EachLineBecomesTheTextThePathScreenStores) {
  ScratchDirectory dir;
  // DirectoryTextFor gets a window but no profile, so the field widths it enforces come from the
  // state set here. The limits in the table are those of RBRX.
  ResetState(catclean::RbrxProfile());
  dir.MakeDirectory("Soups");
  dir.MakeDirectory(
      "Entr\xC3\xA9"
      "es");
  dir.MakeDirectory("home/mm");
  // Two folders that differ only in case. Upper-casing "./Twins" gives .\TWINS\, which is the name
  // of the other folder, so the entry is refused rather than led to the wrong place.
  dir.MakeDirectory("Twins");
  dir.MakeDirectory("TWINS");
  ScopedHome home(dir.path() + "/home");
  const std::string root = platform::AsciiUpper(dir.path());
  std::string slashes = root;
  for (char& c : slashes) c = c == '/' ? '\\' : c;
  // 51 characters typed fit a database field, 49 the output field of
  // RBRX; the closing backslash is not typed.
  const std::string fits(51, 'A'), too_long(52, 'A');
  // Lengths count the drive prefix. "X:\" plus 48 letters makes the 51 that fit a database field,
  // and one more is refused as 52. For the output field "X:\" plus 46 letters makes 49 and fits,
  // while 47 letters make 50 and do not.
  const TextCase cases[] = {
      {"C:\\mm", Window::kDatabase, "C:\\MM\\", ""},
      {"c:\\mm\\", Window::kDatabase, "C:\\MM\\", ""},
      {".\\soups", Window::kDatabase, ".\\SOUPS\\", ""},
      {"RECIPES\\", Window::kDatabase, "RECIPES\\", ""},
      {"Soups", Window::kDatabase, "SOUPS\\", ""},
      {"./Soups/", Window::kDatabase, ".\\SOUPS\\", ""},
      {".", Window::kOutput, ".\\", ""},
      {dir.path() + "/Soups", Window::kDatabase, slashes + "\\SOUPS\\", ""},
      {"~/mm", Window::kDatabase, slashes + "\\HOME\\MM\\", ""},
      {"~", Window::kDatabase, slashes + "\\HOME\\", ""},
      {"./Soups//", Window::kDatabase, ".\\SOUPS\\", ""},
      // Letters beyond a to z keep their case, in code page 437.
      {"Entr\xC3\xA9"
       "es",
       Window::kDatabase,
       "ENTR\x82"
       "ES\\",
       ""},
      {"X:\\" + fits.substr(3), Window::kDatabase,
       "X:\\" + fits.substr(3) + "\\", ""},
      {"X:\\" + too_long.substr(3), Window::kDatabase, "",
       "too long for the path screen: 52 characters as a DOS path, at most "
       "51 fit"},
      {"X:\\" + std::string(46, 'B'), Window::kOutput,
       "X:\\" + std::string(46, 'B') + "\\", ""},
      {"X:\\" + std::string(47, 'B'), Window::kOutput, "", "at most 49 fit"},
      {"X:\\na\xC3\xAFve\xC5\x91", Window::kDatabase, "",
       "holds U+0151 '\xC5\x91', which code page 437 has no character for"},
      {"X:\\\xFF", Window::kDatabase, "", "not UTF-8 text"},
      {"X:\\a\tb", Window::kDatabase, "", "holds U+0009,"},
      // A Linux name is exact: "soups" is not "Soups".
      {"soups", Window::kDatabase, "", "Path not found"},
      {"./Twins", Window::kDatabase, "",
       "its DOS form .\\TWINS\\ reaches TWINS instead"},
      {"/", Window::kDatabase, "", "the root folder is no database folder"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.written);
    std::string text, why;
    const bool accepted = DirectoryTextFor(c.written, c.window, &text, &why);
    // The reason is printed when the outcome differs, so an unexpected refusal explains itself.
    EXPECT_EQ(accepted, !c.text.empty()) << why;
    if (accepted) {
      EXPECT_EQ(text, c.text);
    } else {
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
  }
}

// The same call gives another limit under another profile: "X:\" plus 45 letters is 48 characters
// and fits, plus 46 is 49 and is refused, though RBRX accepts 49.
TEST(ListedPathsTest, OrdlsOutputFieldHoldsOneCharacterLess) {
  ResetState(sorter::OrdlProfile());
  std::string text, why;
  EXPECT_TRUE(DirectoryTextFor("X:\\" + std::string(45, 'B'), Window::kOutput,
                               &text, &why));
  EXPECT_FALSE(DirectoryTextFor("X:\\" + std::string(46, 'B'), Window::kOutput,
                                &text, &why));
  EXPECT_NE(why.find("at most 48 fit"), std::string::npos) << why;
}

// Reads `list` as the list file of RBRX; the lines on standard error.
struct ListRead {
  bool accepted;
  ListedPaths paths;
  // Stays empty when no line was refused, so a test can compare the whole of it and catch a stray
  // message too.
  std::string err;
};

// The list is written to the scratch folder and read back by its bare name, so that folder has to
// be the working directory. Resetting to RBRX also settles the program name that starts the
// messages. An empty output stands for no output folder given.
ListRead ReadList(const ScratchDirectory& dir, const std::string& list,
                  const std::string& output = "") {
  dir.Write("dbs.txt", list);
  ResetState(catclean::RbrxProfile());
  ListRead read;
  CaughtStream err;
  read.accepted = ReadListedPaths("dbs.txt", output, &read.paths, err.file());
  read.err = err.Text();
  return read;
}

TEST(ListedPathsTest, CommentsEmptyLinesAndLineEndsAreNotEntries) {
  ScratchDirectory dir;
  ScopedDrive drive('X', dir.path());
  const ListRead read =
      ReadList(dir,
               "\xEF\xBB\xBF# the collection\r\n"
               "\r\n"
               "  X:\\SOUPS  \r\n"
               "\t# old ones\n"
               "X:\\CAKES\n"
               "   \n"
               "X:\\BREAD");  // no line end after the last line
  ASSERT_TRUE(read.accepted) << read.err;
  EXPECT_EQ(read.err, "");
  ASSERT_EQ(read.paths.databases.size(), 3u);
  const int lines[] = {3, 5, 7};
  const char* texts[] = {"X:\\SOUPS\\", "X:\\CAKES\\", "X:\\BREAD\\"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(read.paths.databases[k].line, lines[k]);
    EXPECT_EQ(read.paths.databases[k].text, texts[k]);
  }
  // Not giving an output folder is kept apart from giving one: the value is absent, not an empty
  // text.
  EXPECT_FALSE(read.paths.output.has_value());
}

TEST(ListedPathsTest, BadLinesAreRefusedByNumberEachOnOneLine) {
  ScratchDirectory dir;
  std::string list =
      "# list\nX:\\OK\nX:\\\xC5\x91\n\nX:\\" + std::string(60, 'L') + "\n";
  // No folder is made for X:\OK and it is still accepted, as reading judges the text of a DOS
  // path; whether the folder exists is checked in a later step. The long entry is 3 + 60 = 63
  // characters.
  const ListRead read = ReadList(dir, list, "X:\\OUT\xC5\x91");
  EXPECT_FALSE(read.accepted);
  EXPECT_EQ(read.err,
            "RBRX: dbs.txt:3: X:\\\xC5\x91: holds U+0151 '\xC5\x91', which "
            "code page 437 has no character for\n"
            "RBRX: dbs.txt:5: X:\\" +
                std::string(60, 'L') +
                ": too long for the path screen: 63 characters as a DOS "
                "path, at most 51 fit (a DOSDRIVE_X drive letter shortens "
                "it)\n"
                "RBRX: --output: X:\\OUT\xC5\x91: holds U+0151 '\xC5\x91', "
                "which code page 437 has no character for\n");
  // The good line is kept, to be checked with the others.
  ASSERT_EQ(read.paths.databases.size(), 1u);
}

TEST(ListedPathsTest, NinetyDatabasesAtMost) {
  ScratchDirectory dir;
  std::string list = "# ninety-one\n";
  for (int k = 1; k <= 91; ++k) list += "X:\\D" + std::to_string(k) + "\n";
  ListRead read = ReadList(dir, list);
  EXPECT_FALSE(read.accepted);
  EXPECT_EQ(read.err,
            "RBRX: dbs.txt:92: X:\\D91: more than the 90 databases a "
            "program can list\n");
  // Cuts the text from the last entry to its end, which leaves exactly the 90 that are allowed and
  // tests the limit from its other side.
  list.erase(list.rfind("X:\\D91"));
  read = ReadList(dir, list);
  EXPECT_TRUE(read.accepted) << read.err;
  EXPECT_EQ(read.paths.databases.size(), 90u);
}

TEST(ListedPathsTest, AListFileThatCannotBeUsed) {
  ScratchDirectory dir;
  // Comments and blank lines alone amount to an empty list, which is an error of the option and so
  // carries no line number. This call also leaves RBRX in the state for the direct calls below.
  ListRead read = ReadList(dir, "# nothing yet\n\n");
  EXPECT_FALSE(read.accepted);
  EXPECT_EQ(read.err, "RBRX: --databases: dbs.txt: lists no database\n");
  dir.MakeDirectory("folder");
  ListedPaths paths;
  CaughtStream err;
  EXPECT_FALSE(ReadListedPaths("missing.txt", "", &paths, err.file()));
  EXPECT_FALSE(ReadListedPaths("folder", "", &paths, err.file()));
  // A FIFO nobody writes to is read as empty, not waited on.
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  // Opening a FIFO for reading normally blocks until a writer appears, so a plain open would hang
  // the test here instead of failing it.
  EXPECT_FALSE(ReadListedPaths("fifo", "", &paths, err.file()));
  EXPECT_EQ(err.Text(),
            "RBRX: --databases: missing.txt: No such file or directory\n"
            "RBRX: --databases: folder: Is a directory\n"
            "RBRX: --databases: fifo: lists no database\n");
}

// Reads and checks a list as the program does before it starts.
std::string Prepared(const ProgramProfile& profile, const std::string& list,
                     const std::string& output, bool* accepted) {
  CaughtStream err;
  *accepted = PrepareListedPaths(profile, list, output, err.file());
  // The prepared list stays in force until it is forgotten. Dropping it here keeps one call from
  // feeding its paths to the next test.
  ForgetListedPaths();
  return err.Text();
}

TEST(ListedPathsTest, PathsAreCheckedAsThePathScreenChecksThem) {
  ScratchDirectory dir;
  ScopedDrive drive('X', dir.path());
  dir.Write("SOUPS/INDEX.MME", TwoRecordIndex());
  dir.Write("CAKES/INDEX.MME", TwoRecordIndex());
  dir.MakeDirectory("EMPTY");
  dir.Write("dbs.txt",
            "X:\\SOUPS\n"
            "# the next is the same folder again\n"
            "./SOUPS\n"
            "X:\\GONE\n"
            "X:\\EMPTY\n"
            "Y:\\MM\n"
            "X:\\CAKES\n");
  // Starts as true so that the expected false must have been written by the call.
  bool accepted = true;
  EXPECT_EQ(
      Prepared(catclean::RbrxProfile(), "dbs.txt", "X:\\NO\\WHERE", &accepted),
      "RBRX: --output: X:\\NO\\WHERE: Path not found\n"
      "RBRX: dbs.txt:3: ./SOUPS: Duplicate Path\n"
      "RBRX: dbs.txt:4: X:\\GONE: Path not found\n"
      "RBRX: dbs.txt:5: X:\\EMPTY: INDEX.MME not found in this path\n"
      "RBRX: dbs.txt:6: Y:\\MM: Device unavailable\n");
  EXPECT_FALSE(accepted);
  // The probes leave nothing behind.
  EXPECT_FALSE(dir.Exists("EMPTY/INDEX.MME"));
  // The same folders without the faulty lines, now for another program and with the current
  // directory as output, must pass without a word on standard error.
  dir.Write("dbs.txt", "X:\\SOUPS\nX:\\CAKES\n");
  EXPECT_EQ(Prepared(dupfind::TwnlProfile(), "dbs.txt", ".", &accepted), "");
  EXPECT_TRUE(accepted);
  EXPECT_FALSE(dir.Exists("DUPES.TXT"));
}

}  // namespace
}  // namespace shell
