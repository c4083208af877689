#include "qsort/external_sort.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>

#include "qsort/tests/qsort_test_support.h"

namespace qs {
namespace {

using qs_test::FileShape;

class ExternalSortTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }

  // Sorts text with the given buffer; checks the result against the
  // reference and that only input and output are left in the folder.
  void ExpectSorted(const std::string& text, size_t buffer_bytes,
                    const std::string& what) {
    qs_test::WriteFile(dir_.File("IN.TXT"), text);
    std::string error;
    ASSERT_TRUE(SortFile(dir_.File("IN.TXT"), dir_.File("OUT.SRT"),
                         buffer_bytes, &error))
        << what << ": " << error;
    // Large files: name the first difference rather than print them.
    const std::string sorted = qs_test::ReadFile(dir_.File("OUT.SRT"));
    const std::string expected = qs_test::ReferenceSort(text);
    if (sorted != expected) {
      const auto [at, ignored] = std::mismatch(
          sorted.begin(), sorted.end(), expected.begin(), expected.end());
      ADD_FAILURE() << what << ": " << sorted.size() << " bytes instead of "
                    << expected.size() << ", first difference at byte "
                    << (at - sorted.begin());
    }
    EXPECT_EQ(dir_.Names(), (std::set<std::string>{"IN.TXT", "OUT.SRT"}))
        << what;
  }

  qs_test::ScratchDir dir_;
};

struct BufferCase {
  const char* name;
  FileShape shape;
  size_t buffer_bytes;
};

void PrintTo(const BufferCase& c, std::ostream* os) { *os << c.name; }

// Small buffers make many runs: merges of several passes, a last run merged
// from memory, runs that end in the middle of a line.
const BufferCase kBufferCases[] = {
    {"fits_in_memory",
     {"", 2000, "AB C", 0, 80, FileShape::kMixed, true},
     size_t{1} << 20},
    {"few_runs_last_in_memory",
     {"", 2000, "AB C", 0, 80, FileShape::kMixed, true},
     32 << 10},
    {"many_runs_several_passes",
     {"", 3000, "AB C", 0, 80, FileShape::kCrLf, false},
     4 << 10},
    {"equal_keys_across_runs",
     {"", 3000, "AB", 0, 0, FileShape::kCrLf, true, 4},
     8 << 10},
    {"all_bytes_across_runs",
     {"", 2000, qs_test::AllBytesButLf(), 0, 120, FileShape::kMixed, false},
     16 << 10},
    {"lf_only_short_lines",
     {"", 4000, "ABCDEF", 0, 3, FileShape::kLf, true},
     4 << 10},
    {"buffer_of_one_line",
     {"", 40, "AB", 90, 100, FileShape::kCrLf, false},
     128},
    // Runs large enough to be sorted, written and merged by several
    // threads: the merge cuts the keys at lines of the run in memory.
    {"threads_fits_in_memory",
     {"", 150000, "ABCDEFGH ", 0, 40, FileShape::kCrLf, true},
     size_t{16} << 20},
    {"threads_random_keys_runs",
     {"", 300000, "ABCDEFGH ", 0, 40, FileShape::kMixed, false},
     size_t{4} << 20},
    {"threads_equal_key_runs",
     {"", 200000, "AB", 0, 0, FileShape::kCrLf, true, 6},
     size_t{8} << 20},
    {"threads_long_shared_prefixes",
     {"", 300000, "AB", 0, 12, FileShape::kLf, true, 0, std::string(50, 'P')},
     size_t{8} << 20},
    // Keys that continue with bytes below CR: the cut must not read the
    // line end and the next line as part of a key.
    {"threads_low_bytes_short_lines",
     {"", 600000,
      "\x01"
      "A",
      1, 2, FileShape::kMixed, true},
     size_t{4} << 20},
    {"threads_small_buffer_many_runs",
     {"", 200000, "AB", 0, 12, FileShape::kCrLf, true, 0, std::string(50, 'P')},
     size_t{256} << 10},
};

class ExternalSortBufferTest : public ExternalSortTest,
                               public testing::WithParamInterface<BufferCase> {
};

TEST_P(ExternalSortBufferTest, MatchesTheReference) {
  for (unsigned seed = 1; seed <= 2; ++seed) {
    ExpectSorted(
        qs_test::MakeFile(GetParam().shape, seed), GetParam().buffer_bytes,
        std::string(GetParam().name) + " seed " + std::to_string(seed));
  }
}

INSTANTIATE_TEST_SUITE_P(Buffers, ExternalSortBufferTest,
                         testing::ValuesIn(kBufferCases),
                         [](const auto& case_info) {
                           return case_info.param.name;
                         });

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
  qs_test::WriteFile(dir_.File("OUT.SRT"), "OLD\r\nOLDER\r\nOLDEST\r\n");
  ExpectSorted("B\r\nA\r\n", 4096, "replace");
}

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
  const char* name;
  std::string input;   // relative to the scratch folder
  std::string output;  // relative to the scratch folder
  std::string message_part;
  size_t buffer_bytes = 4096;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ExternalSortFailureTest
    : public ExternalSortTest,
      public testing::WithParamInterface<FailureCase> {};

TEST_P(ExternalSortFailureTest, FailsCleanly) {
  const FailureCase& c = GetParam();
  qs_test::WriteFile(dir_.File("IN.TXT"),
                     "B\r\n" + std::string(300, 'L') + "\r\nA\r\n");
  mkdir(dir_.File("A_DIR").c_str(), 0777);
  qs_test::WriteFile(dir_.File("OUT.SRT"), "stale\r\n");
  const std::set<std::string> before = dir_.Names();
  std::string error;
  EXPECT_FALSE(SortFile(dir_.File(c.input), dir_.File(c.output), c.buffer_bytes,
                        &error));
  EXPECT_NE(error.find(c.message_part), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  std::set<std::string> expected = before;
  if (c.output == "OUT.SRT") expected.erase("OUT.SRT");
  EXPECT_EQ(dir_.Names(), expected);
}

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

TEST_F(ExternalSortTest, RemoveStaleOutputSparesTheInputAndFolders) {
  qs_test::WriteFile(dir_.File("SAME.TXT"), "A\r\n");
  RemoveStaleOutput(dir_.File("SAME.TXT"), dir_.File("SAME.TXT"));
  EXPECT_TRUE(qs_test::Exists(dir_.File("SAME.TXT")));
  mkdir(dir_.File("A_DIR").c_str(), 0777);
  RemoveStaleOutput(dir_.File("SAME.TXT"), dir_.File("A_DIR"));
  EXPECT_TRUE(qs_test::Exists(dir_.File("A_DIR")));
  qs_test::WriteFile(dir_.File("OLD.SRT"), "A\r\n");
  RemoveStaleOutput(dir_.File("SAME.TXT"), dir_.File("OLD.SRT"));
  EXPECT_FALSE(qs_test::Exists(dir_.File("OLD.SRT")));
}

}  // namespace
}  // namespace qs
