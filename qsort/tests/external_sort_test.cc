/*
 * Runs SortFile on files in a scratch folder and compares the bytes written with fixed text or
 * with an order worked out by the qs_test helpers. Folder listings taken after a sort show whether
 * a temporary file stayed behind. Failing sorts share one parameterised body, fed with paths,
 * buffer size and expected message from a table.
 */
#include "qsort/external_sort.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>

#include "qsort/tests/qsort_test_support.h"

namespace qs {
namespace {

using qs_test::ExternalSortTest;
using qs_test::FileShape;

// Bytes compare as unsigned, so 0x82 comes after 'z' (0x7A). A CR belongs to a line end only
// before an LF: the last line "A\r" has none, so it keeps its CR and gets CR LF after it. Empty
// lines have equal keys and stay in input order, each with its own line end.
TEST_F(ExternalSortTest, SmallFiles) {
  const struct {
    const char* what;
    std::string text;
    std::string sorted;
  } cases[] = {
      {"empty", "", ""},
      {"one line without end", "ABC", "ABC\r\n"},
      {"last line without end", "B\r\nA", "A\r\nB\r\n"},
      {"last line only a CR", "B\r\nA\r", "A\r\r\nB\r\n"},
      {"empty lines", "\r\n\n\r\n", "\r\n\n\r\n"},
      {"lf only", "b\na\nc\n", "a\nb\nc\n"},
      {"mixed ends kept", "b\r\na\n", "a\nb\r\n"},
      {"high bytes after ascii", "\x82X\r\nzX\r\n", "zX\r\n\x82X\r\n"},
  };
  for (const auto& c : cases) {
    qs_test::WriteFile(dir_.File("IN.TXT"), c.text);
    std::string error;
    ASSERT_TRUE(
        SortFile(dir_.File("IN.TXT"), dir_.File("OUT.SRT"), 4096, &error))
        << c.what << ": " << error;
    EXPECT_EQ(qs_test::ReadFile(dir_.File("OUT.SRT")), c.sorted) << c.what;
  }
}

TEST_F(ExternalSortTest, SortedFileSortsToItself) {
  const std::string text = qs_test::MakeWorkFile(3000, 7);
  qs_test::WriteFile(dir_.File("IN.TXT"), text);
  std::string error;
  ASSERT_TRUE(
      SortFile(dir_.File("IN.TXT"), dir_.File("ONCE.SRT"), 64 << 10, &error));
  ASSERT_TRUE(SortFile(dir_.File("ONCE.SRT"), dir_.File("TWICE.SRT"), 64 << 10,
                       &error));
  EXPECT_EQ(qs_test::ReadFile(dir_.File("TWICE.SRT")),
            qs_test::ReadFile(dir_.File("ONCE.SRT")));
  // A SortFile that merely copied its input would pass the comparison above; this one ties the
  // first result to the right order.
  EXPECT_EQ(qs_test::ReadFile(dir_.File("ONCE.SRT")),
            qs_test::ReferenceSort(text));
}

TEST_F(ExternalSortTest, SortsAFileOntoItself) {
  const std::string text = qs_test::MakeWorkFile(500, 3);
  qs_test::WriteFile(dir_.File("W.TXT"), text);
  std::string error;
  ASSERT_TRUE(SortFile(dir_.File("W.TXT"), dir_.File("W.TXT"), 8 << 10, &error))
      << error;
  EXPECT_EQ(qs_test::ReadFile(dir_.File("W.TXT")),
            qs_test::ReferenceSort(text));
  EXPECT_EQ(dir_.Names(), std::set<std::string>{"W.TXT"});
}

TEST_F(ExternalSortTest, ReplacesAnEarlierOutput) {
  // The old text has 20 bytes and the new one 6, so writing over it without cutting the file would
  // leave old lines at the end.
  qs_test::WriteFile(dir_.File("OUT.SRT"), "OLD\r\nOLDER\r\nOLDEST\r\n");
  ExpectSorted("B\r\nA\r\n", 4096, "replace");
}

// TempFile::Create opens with mode 0666 less the umask, and a rename keeps the mode: under umask
// 022 the output gets 0644, where a private 0600 file would stay 0600.
TEST_F(ExternalSortTest, OutputKeepsTheUsualPermissions) {
  qs_test::WriteFile(dir_.File("IN.TXT"), "A\r\n");
  std::string error;
  ASSERT_TRUE(
      SortFile(dir_.File("IN.TXT"), dir_.File("OUT.SRT"), 4096, &error));
  struct stat in_stat;
  struct stat out_stat;
  ASSERT_EQ(stat(dir_.File("IN.TXT").c_str(), &in_stat), 0);
  ASSERT_EQ(stat(dir_.File("OUT.SRT").c_str(), &out_stat), 0);
  // Both made by this process under one umask.
  EXPECT_EQ(out_stat.st_mode & 0777, in_stat.st_mode & 0777);
}

// A failure leaves a one-line message naming the file, no output (not even
// one from an earlier sort) and no temporary file.
struct FailureCase {
  // Becomes part of the test's name too, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::string input;   // relative to the scratch folder
  std::string output;  // relative to the scratch folder
  std::string message_part;
  // The default holds the 302-byte middle line of IN.TXT; the last case sets 256, which does not.
  size_t buffer_bytes = 4096;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// The fixture is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ExternalSortFailureTest
    : public ExternalSortTest,
      public testing::WithParamInterface<FailureCase> {};

TEST_P(ExternalSortFailureTest, FailsCleanly) {
  const FailureCase& c = GetParam();
  qs_test::WriteFile(dir_.File("IN.TXT"),
                     "B\r\n" + std::string(300, 'L') + "\r\nA\r\n");
  mkdir(dir_.File("A_DIR").c_str(), 0777);
  qs_test::WriteFile(dir_.File("OUT.SRT"), "stale\r\n");
  // Taken once the set-up is done, so a name that appears later comes from the sort.
  const std::set<std::string> before = dir_.Names();
  std::string error;
  EXPECT_FALSE(SortFile(dir_.File(c.input), dir_.File(c.output), c.buffer_bytes,
                        &error));
  EXPECT_NE(error.find(c.message_part), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  std::set<std::string> expected = before;
  // The stale file must go only when it is the target; with NO_DIR/OUT.SRT or A_DIR as output it
  // is a bystander and must stay.
  if (c.output == "OUT.SRT") expected.erase("OUT.SRT");
  EXPECT_EQ(dir_.Names(), expected);
}

// Linux opens a folder for reading and fails only at the read, hence "read failed" for A_DIR as
// input.
const FailureCase kFailureCases[] = {
    {"missing_input", "NONE.TXT", "OUT.SRT", "NONE.TXT: cannot open"},
    {"input_is_a_folder", "A_DIR", "OUT.SRT", "A_DIR: read failed"},
    {"output_folder_missing", "IN.TXT", "NO_DIR/OUT.SRT",
     "NO_DIR/OUT.SRT: cannot create a temporary file in"},
    {"output_is_a_folder", "IN.TXT", "A_DIR", "A_DIR: is a folder"},
    {"line_longer_than_buffer", "IN.TXT", "OUT.SRT",
     "IN.TXT: a line is longer than the sort buffer of 256 bytes", 256},
};

INSTANTIATE_TEST_SUITE_P(Failures, ExternalSortFailureTest,
                         testing::ValuesIn(kFailureCases),
                         [](const auto& case_info) {
                           return case_info.param.name;
                         });

// Seeded random inputs against the plain order, with buffers from one line
// to all of the input: sorted in memory, in runs merged in one or several
// passes, or merged from their sorted stretches. A failing seed replays
// with MM_SORT_SEED=<seed>.
TEST_F(ExternalSortTest, SeededInputsSortInThePlainOrder) {
  const size_t kBuffers[] = {128,      4 << 10, 16 << 10,
                             64 << 10, 1 << 20, size_t{64} << 20};
  for (uint64_t seed : qs_test::CampaignSeeds(40)) {
    const std::string text = qs_test::RandomSortInput(seed, 0, 12000);
    // Taken from the seed, so a replay uses the same buffer: seed 7 gives 7 % 6 = 1, the 4 KiB
    // one.
    const size_t buffer = kBuffers[seed % std::size(kBuffers)];
    qs_test::WriteFile(dir_.File("IN.TXT"), text);
    std::string error;
    const bool sorted =
        SortFile(dir_.File("IN.TXT"), dir_.File("OUT.SRT"), buffer, &error);
    if (!sorted ||
        qs_test::ReadFile(dir_.File("OUT.SRT")) != qs_test::PlainOrder(text)) {
      ADD_FAILURE() << "seed " << seed << " (replay: MM_SORT_SEED=" << seed
                    << "), buffer " << buffer << " bytes, " << text.size()
                    << " bytes of input " << error;
      break;
    }
    // The parentheses keep the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(dir_.Names(), (std::set<std::string>{"IN.TXT", "OUT.SRT"}))
        << "seed " << seed;
  }
}

TEST_F(ExternalSortTest, RemoveStaleOutputSparesTheInputAndFolders) {
  qs_test::WriteFile(dir_.File("SAME.TXT"), "A\r\n");
  RemoveStaleOutput(dir_.File("SAME.TXT"), dir_.File("SAME.TXT"));
  EXPECT_TRUE(qs_test::Exists(dir_.File("SAME.TXT")));
  mkdir(dir_.File("A_DIR").c_str(), 0777);
  RemoveStaleOutput(dir_.File("SAME.TXT"), dir_.File("A_DIR"));
  EXPECT_TRUE(qs_test::Exists(dir_.File("A_DIR")));
  qs_test::WriteFile(dir_.File("OLD.SRT"), "A\r\n");
  // A plain file other than the input does go; without this check a function that did nothing
  // would pass.
  RemoveStaleOutput(dir_.File("SAME.TXT"), dir_.File("OLD.SRT"));
  EXPECT_FALSE(qs_test::Exists(dir_.File("OLD.SRT")));
}

}  // namespace
}  // namespace qs
