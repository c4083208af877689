/*
 * Runs DOS names through ResolveDosPath, ProbeFile, DeleteFile and DosFile against real files, and
 * checks the Linux path, the bytes or the failure code that comes back. The fixture makes a fresh
 * temporary directory the current one, so relative DOS names land inside it. It also installs a
 * failure handler that copies the code and its context into static members, which a test reads
 * after provoking a failure. Handler, environment and current directory belong to the whole
 * process, so TearDown puts them back for the next test.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/dos_file.h"
#include "platform/failure.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable string
    // of its own.
    std::string pattern = (fs::temp_directory_path() / "dospath-XXXXXX");
    root_ = mkdtemp(pattern.data());
    fs::current_path(root_);
    SetFailureHandler(&DosPathTest::Record);
    last_failure = 0;
    last_context = FailureContext{};
    const char* home = getenv("HOME");
    // An unset HOME and an empty one differ, so the flag keeps them apart for TearDown. The value
    // is copied because a later setenv can invalidate the pointer getenv gave.
    had_home_ = home != nullptr;
    if (home) home_ = home;
  }
  void TearDown() override {
    SetFailureHandler(nullptr);
    unsetenv("DOSDRIVE_C");
    if (had_home_) {
      setenv("HOME", home_.c_str(), 1);
    } else {
      unsetenv("HOME");
    }
    // Step out of the temporary directory before deleting it, or the process would be left with a
    // current directory that no longer exists.
    fs::current_path(saved_);
    fs::remove_all(root_);
  }
  // Static, because it is installed as a plain function pointer without an object. The context
  // must be copied here, during the call: asked for afterwards, CurrentFailureContext() has an
  // empty subject.
  static void Record(int code) {
    last_failure = code;
    last_context = CurrentFailureContext();
  }
  // Makes missing parent folders first. The temporary stream closes at the end of its statement,
  // so the bytes are in the file before the test goes on. The default content is one byte long.
  void Touch(const std::string& name, const std::string& bytes = "x") {
    fs::create_directories(fs::path(root_ / name).parent_path());
    std::ofstream(root_ / name) << bytes;
  }
  // For names that must resolve. It returns a value, and gtest's ASSERT macros work only in void
  // functions, so a failure is recorded with EXPECT and the test continues with whatever is in
  // path.
  std::string Resolve(const std::string& dos) {
    std::string path;
    EXPECT_EQ(ResolveDosPath(dos, &path), 0) << dos;
    return path;
  }

  // Shared by all tests of the fixture because Record has no object to write to; SetUp clears both
  // so that no test sees an earlier one's failure.
  static inline int last_failure = 0;
  static inline FailureContext last_context;
  fs::path saved_;
  fs::path root_;
  bool had_home_ = false;
  std::string home_;
};

// A relative result starts with "./", put before whatever the program wrote, so a name that
// already begins with ".\" comes out as "././".
TEST_F(DosPathTest, NamesAreFoundWhateverTheirCase) {
  Touch("mm/Index.mme");
  EXPECT_EQ(Resolve("MM\\INDEX.MME"), "./mm/Index.mme");
  EXPECT_EQ(Resolve(".\\MM\\INDEX.MME"), "././mm/Index.mme");
  EXPECT_EQ(Resolve("mm/index.MME"), "./mm/Index.mme");
}

// Needs a file system that tells case apart, or the three files would be one. Capitals sort before
// small letters, so the byte order is INDEX.MME, Index.mme, index.mme. "INDEX.mme" equals none of
// them exactly and therefore gets INDEX.MME.
TEST_F(DosPathTest, TheExactSpellingWinsElseTheFirstInByteOrder) {
  Touch("d/index.mme");
  Touch("d/INDEX.MME");
  Touch("d/Index.mme");
  EXPECT_EQ(Resolve("D\\Index.mme"), "./d/Index.mme");
  EXPECT_EQ(Resolve("D\\INDEX.mme"), "./d/INDEX.MME");
  EXPECT_EQ(Resolve("D\\iNDEX.MME"), "./d/INDEX.MME");
}

// Each part of the path is matched separately: OUT finds the existing out, while CAT.TXT matches
// nothing and stays as written.
TEST_F(DosPathTest, ANewFileKeepsTheProgramsSpelling) {
  fs::create_directories(root_ / "out");
  EXPECT_EQ(Resolve("OUT\\CAT.TXT"), "./out/CAT.TXT");
}

// The same name fails before DOSDRIVE_C is set and resolves after. "c:MM" without a backslash
// starts at the mapped folder too, just as "C:\mm" does.
TEST_F(DosPathTest, DriveLettersMapThroughTheEnvironment) {
  Touch("dos/MM/INDEX.MME");
  std::string path;
  EXPECT_EQ(ResolveDosPath("C:\\MM\\", &path), kErrDeviceUnavailable);
  setenv("DOSDRIVE_C", (root_ / "dos").c_str(), 1);
  EXPECT_EQ(Resolve("C:\\mm\\index.mme"),
            (root_ / "dos/MM/INDEX.MME").string());
  EXPECT_EQ(Resolve("c:MM\\INDEX.MME"), (root_ / "dos/MM/INDEX.MME").string());
}

// A DOS name is code page 437; Linux names are UTF-8, or now and then the
// raw bytes an old copy left. Only a to z count as letters with a case.
TEST_F(DosPathTest, CodePageNamesFindTheirUtf8FoldersAndRawOnes) {
  // The literals are split because a hex escape takes every hex digit after it: "\xAFcode" would
  // read the c as part of the number.
  Touch(
      "\xC3\x9Cn\xC3\xAF"
      "code Rezepte/INDEX.MME");   // "Ünïcode Rezepte"
  Touch("raw\x81/INDEX.MME");      // "rawü" in 437
  Touch("caf\xC3\xA9/INDEX.MME");  // "café"
  Touch("CAF\xC3\x89/INDEX.MME");  // "CAFÉ"
  // In the first case 9A becomes Ü (C3 9C), N matches n by case, and 8B becomes ï (C3 AF), which
  // gives the existing folder. A closing backslash names the folder itself and leaves no slash in
  // the result.
  struct Case {
    const char* dos;
    const char* linux_path;
  } cases[] = {
      {"\x9AN\x8B"
       "CODE REZEPTE\\INDEX.MME",
       "./\xC3\x9Cn\xC3\xAF"
       "code Rezepte/INDEX.MME"},
      {"\x9An\x8B"
       "code rezepte\\",
       "./\xC3\x9Cn\xC3\xAF"
       "code Rezepte"},
      {"RAW\x81\\INDEX.MME", "./raw\x81/INDEX.MME"},
      // é and É are different letters to DOS: each finds its own folder.
      {"CAF\x82\\", "./caf\xC3\xA9"},
      {"CAF\x90\\", "./CAF\xC3\x89"},
      // ü does not find Ü, so a name that matches nothing is made in UTF-8.
      {"\x81N\x8B"
       "CODE REZEPTE\\",
       "./\xC3\xBCN\xC3\xAF"
       "CODE REZEPTE"},
      {"OUT\\\x94L.TXT", "./OUT/\xC3\xB6L.TXT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Resolve(c.dos), c.linux_path) << c.dos;
  }
  // The probe finds files by the same matching of names; length 1 is the single byte Touch wrote.
  ProbeResult probe = ProbeFile(
      "\x9AN\x8B"
      "CODE REZEPTE\\INDEX.MME");
  EXPECT_EQ(probe.error, 0);
  EXPECT_EQ(probe.length, 1);
}

TEST_F(DosPathTest, ATildeAtTheStartOfADriveIsTheHomeDirectory) {
  Touch("home/dos/MM/INDEX.MME");
  setenv("HOME", (root_ / "home").c_str(), 1);
  struct Case {
    const char* mapping;
    std::string linux_path;
  } cases[] = {
      {"~/dos", (root_ / "home/dos/MM").string()},
      {"~", (root_ / "home/dos/MM").string()},
      {"~/", (root_ / "home/dos/MM").string()},
      // Another user's home, and a tilde further on, are left as they are.
      {"~nobody/dos", "~nobody/dos/MM"},
      {"./~/dos", "./~/dos/MM"},
  };
  for (const Case& c : cases) {
    setenv("DOSDRIVE_C", c.mapping, 1);
    // "~" and "~/" map the drive to the home directory itself, so the DOS name must add the DOS
    // folder to reach home/dos/MM. The longer mappings already end in dos and need only MM. rfind
    // with position 0 tests for a leading tilde.
    std::string dos = std::string(c.mapping).rfind("~", 0) == 0 &&
                              std::string(c.mapping).size() <= 2
                          ? "C:\\DOS\\MM\\"
                          : "C:\\MM\\";
    EXPECT_EQ(Resolve(dos), c.linux_path) << c.mapping;
  }
}

TEST_F(DosPathTest, AFailureNamesItsDosPathAndTheSystemsReason) {
  // The system's reason can be the same while the code differs: NODB\CATFILE.MME gives 76 because
  // its folder is missing, GONE.TXT gives 53 because only the file is.
  struct Case {
    const char* what;
    std::function<void()> operation;
    int code;
    std::string subject, reason;
  } cases[] = {
      {"a missing file opened for input",
       [] { DosFile().Open("NODB\\CATFILE.MME", OpenMode::kInput); }, 76,
       "NODB\\CATFILE.MME", "No such file or directory"},
      {"a drive without a mapping",
       [] { DosFile().Open("Q:\\MM\\INDEX.MME", OpenMode::kInput); }, 68,
       "Q:\\MM\\INDEX.MME", "DOSDRIVE_Q is not set"},
      {"a bad name", [] { DeleteFile("A*B"); }, 64, "A*B",
       "not a name DOS accepts"},
      {"a folder opened as a file",
       [] { DosFile().Open("SUB", OpenMode::kInput); }, 75, "SUB",
       "Is a directory"},
      {"a missing file deleted", [] { DeleteFile("GONE.TXT"); }, 53, "GONE.TXT",
       "No such file or directory"},
      {"a probe of a missing folder", [] { ProbeFile("NOWHERE\\X"); }, 76,
       "NOWHERE\\X", "No such file or directory"},
  };
  fs::create_directories(root_ / "sub");
  for (const Case& c : cases) {
    // Cleared for each case, so an operation that reports nothing cannot pass on the context of
    // the one before.
    last_context = FailureContext{};
    c.operation();
    EXPECT_EQ(last_failure, c.code) << c.what;
    EXPECT_EQ(last_context.subject, c.subject) << c.what;
    EXPECT_EQ(last_context.reason, c.reason) << c.what;
  }
  // The context lasts only while its failure is handled.
  EXPECT_EQ(CurrentFailureContext().subject, "");
  // Reported directly, with no file operation around it, so the handler must see an empty context
  // and not what the last case left.
  ReportFailure(kErrDiskFull);
  EXPECT_EQ(last_context.subject, "");
  EXPECT_EQ(last_context.reason, "");
}

// Resolved from the root and not from the current directory, hence no "./" in front; TMP finds
// /tmp by the usual matching of case.
TEST_F(DosPathTest, ALeadingBackslashStartsAtTheRoot) {
  EXPECT_EQ(Resolve("\\TMP\\"), "/tmp");
}

// Calls ResolveDosPath itself, since Resolve expects success. The third name holds an ESC byte, as
// a terminal sequence would.
TEST_F(DosPathTest, WildcardsAndControlCharactersAreBadNames) {
  std::string path;
  EXPECT_EQ(ResolveDosPath("A*B\\", &path), kErrBadFileName);
  EXPECT_EQ(ResolveDosPath("A?\\", &path), kErrBadFileName);
  EXPECT_EQ(ResolveDosPath(std::string("A\x1b[2J\\"), &path), kErrBadFileName);
}

// Needs no files, so it does without the fixture. Only ENOENT is tried with both values of
// parent_missing: 76 when the folder is absent, 53 when just the last name is.
TEST(DosErrorTest, SystemErrorsMapToDosCodes) {
  struct Case {
    int err;
    bool parent_missing;
    int code;
  } cases[] = {
      {ENOENT, true, 76},       {ENOENT, false, 53},
      {ENOTDIR, false, 76},     {EACCES, false, 70},
      {EROFS, false, 70},       {EPERM, false, 70},
      {ENOSPC, false, 61},      {ENAMETOOLONG, false, 64},
      {EMFILE, false, 67},      {EIO, false, 57},
      {EXDEV, false, 74},       {EEXIST, false, 58},
      {EBUSY, false, 75},       {ENOMEDIUM, false, 71},
      {EMEDIUMTYPE, false, 72}, {ETIMEDOUT, false, 24},
      {ENOMEM, false, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(c.err, c.parent_missing), c.code) << c.err;
  }
}

TEST_F(DosPathTest, ProbeLeavesNoFileBehind) {
  fs::create_directories(root_ / "empty");
  // INDEX.MME does not exist here, yet the probe succeeds with length 0: a missing file in an
  // existing folder is no error, unlike a missing folder.
  ProbeResult probe = ProbeFile("EMPTY\\INDEX.MME");
  EXPECT_EQ(probe.error, 0);
  EXPECT_EQ(probe.length, 0);
  EXPECT_TRUE(fs::is_empty(root_ / "empty"));
  Touch("full/INDEX.MME", std::string(1268, 'r'));
  EXPECT_EQ(ProbeFile("FULL\\INDEX.MME").length, 1268);
}

TEST_F(DosPathTest, ProbeOfAMissingDirectoryReportsPathNotFound) {
  ProbeResult probe = ProbeFile("NOWHERE\\INDEX.MME");
  EXPECT_EQ(probe.error, kErrPathNotFound);
  EXPECT_EQ(last_failure, kErrPathNotFound);
}

TEST_F(DosPathTest, TextLinesAndTheReadPastTheEnd) {
  // One line ends in CR LF, one in LF alone and the last in nothing. All three must come back
  // without their ending, and only the fourth read fails.
  Touch("a.txt", "one\r\ntwo\nthree");
  DosFile file;
  ASSERT_TRUE(file.Open("A.TXT", OpenMode::kInput));
  std::string line;
  ASSERT_TRUE(file.ReadLine(&line));
  EXPECT_EQ(line, "one");
  ASSERT_TRUE(file.ReadLine(&line));
  EXPECT_EQ(line, "two");
  ASSERT_TRUE(file.ReadLine(&line));
  EXPECT_EQ(line, "three");
  EXPECT_TRUE(file.AtEnd());
  EXPECT_FALSE(file.ReadLine(&line));
  EXPECT_EQ(last_failure, kErrReadPastEnd);
}

TEST_F(DosPathTest, OpeningAMissingFileForInputIsFileNotFound) {
  DosFile file;
  EXPECT_FALSE(file.Open("MISSING.TXT", OpenMode::kInput));
  EXPECT_EQ(last_failure, kErrFileNotFound);
  // Output could create the file but not its folder, so the code is path not found. The same
  // object is opened again after its first failure.
  EXPECT_FALSE(file.Open("NODIR\\MISSING.TXT", OpenMode::kOutput));
  EXPECT_EQ(last_failure, kErrPathNotFound);
}

TEST_F(DosPathTest, RecordsReadBackWhatWasWritten) {
  DosFile file;
  ASSERT_TRUE(file.Open("R.DAT", OpenMode::kReadWrite));
  std::string record(634, 'a');
  for (int n = 0; n < 300; ++n) {
    // The first byte marks the record with n modulo 256, so record 299 carries 43. Reading it back
    // needs the unsigned cast, since char may be signed.
    record[0] = static_cast<char>(n);
    ASSERT_TRUE(file.WriteAt(int64_t{n} * 634, record.data(), 634));
  }
  EXPECT_EQ(file.Length(), 300 * 634);
  char back[634];
  ASSERT_TRUE(file.ReadAt(299 * 634, back, 634));
  EXPECT_EQ(static_cast<unsigned char>(back[0]), 299 % 256);
  // Past the end a record reads as zero bytes.
  ASSERT_TRUE(file.ReadAt(400 * 634, back, 634));
  EXPECT_EQ(back[0], 0);
  // Reads that jump about, as the re-sort's do, each get their own bytes;
  // one across the end gets what is there and zeros after it.
  for (int n : {17, 5, 250, 6, 0}) {
    ASSERT_TRUE(file.ReadAt(int64_t{n} * 634, back, 634));
    EXPECT_EQ(static_cast<unsigned char>(back[0]), n) << n;
    EXPECT_EQ(back[633], 'a') << n;
  }
  // Filled with x so that the zeros expected below can only come from the read. It starts at
  // 190190 of 190200 bytes, which leaves 10 real bytes and 624 zeros.
  std::fill(std::begin(back), std::end(back), 'x');
  ASSERT_TRUE(file.ReadAt(300 * 634 - 10, back, 634));
  EXPECT_EQ(std::string(back, 10), std::string(10, 'a'));
  EXPECT_EQ(std::string(back + 10, 624), std::string(624, '\0'));
  ASSERT_TRUE(file.Close());
  // Reading past the end must not have lengthened the file.
  EXPECT_EQ(fs::file_size(root_ / "R.DAT"), 300u * 634);
}

}  // namespace
}  // namespace platform
