#include "qsort/external_sort.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <random>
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

// An input made of a few sorted stretches is merged from the file itself:
// the only file made beside the output is the output's temporary one, though
// the input is larger than the buffer. More stretches than a merge takes
// are sorted in runs. Either way the result is the stable sort.
struct StretchCase {
  const char* name;
  FileShape shape;
  int stretches;
  bool merged;
};

void PrintTo(const StretchCase& c, std::ostream* os) { *os << c.name; }

// With this buffer a merge takes 4 stretches.
constexpr size_t kStretchBuffer = size_t{256} << 10;

const StretchCase kStretchCases[] = {
    {"equal_keys_across_stretches",
     {"", 6000, "AB", 0, 0, FileShape::kCrLf, true, 5},
     3,
     true},
    {"keys_equal_in_60_bytes_differ_after",
     {"", 6000, "AB", 0, 8, FileShape::kCrLf, true, 0, std::string(58, 'P')},
     4,
     true},
    {"short_lines_lf",
     {"", 120000, "ABC", 0, 3, FileShape::kLf, true},
     4,
     true},
    {"mixed_line_ends",
     {"", 9000, "AB C", 0, 80, FileShape::kMixed, true},
     2,
     true},
    {"last_line_without_end",
     {"", 9000, "AB C", 0, 80, FileShape::kMixed, false},
     3,
     true},
    {"all_bytes",
     {"", 6000, qs_test::AllBytesButLf(), 0, 120, FileShape::kMixed, false},
     4,
     true},
    {"one_stretch", {"", 9000, "AB C", 0, 80, FileShape::kCrLf, true}, 1, true},
    {"exactly_as_many_as_a_merge_takes",
     {"", 9000, "ABCDEF", 0, 60, FileShape::kCrLf, false},
     4,
     true},
    {"one_more_than_a_merge_takes",
     {"", 9000, "ABCDEF", 0, 60, FileShape::kCrLf, false},
     5,
     false},
    {"lines_too_long_for_a_stretch_reader",
     {"", 80, "AB", 4100, 4200, FileShape::kCrLf, true},
     2,
     false},
    {"unsorted", {"", 9000, "AB C", 0, 80, FileShape::kMixed, true}, 0, false},
    // Large enough to be merged in parts by several threads.
    {"parts_by_threads",
     {"", 150000, "ABCDEFGH ", 0, 120, FileShape::kMixed, false},
     4,
     true},
};

class ExternalSortStretchTest
    : public ExternalSortTest,
      public testing::WithParamInterface<StretchCase> {
 protected:
  // Sorts text and tells whether it was merged from its stretches.
  void ExpectSortedFromStretches(const std::string& text, bool merged,
                                 const std::string& what) {
    ASSERT_GT(text.size(), kStretchBuffer) << what;
    qs_test::FilesMade made(dir_.path(), "IN.TXT");
    ASSERT_TRUE(made.ok());
    ExpectSorted(text, kStretchBuffer, what);
    if (merged) {
      EXPECT_EQ(made.Count(), 1) << what << ": the output only";
    } else {
      EXPECT_GT(made.Count(), 1) << what << ": runs as well";
    }
  }
};

TEST_P(ExternalSortStretchTest, MergedOrSortedAsTheStableSort) {
  const StretchCase& c = GetParam();
  const std::string lines = qs_test::MakeFile(c.shape, 1);
  const std::string text =
      c.stretches > 0 ? qs_test::MakeStretches(lines, c.stretches, 2) : lines;
  if (c.stretches > 0) {
    ASSERT_EQ(qs_test::ReferenceStretchBounds(text).size(),
              static_cast<size_t>(c.stretches) + 1);
  }
  ExpectSortedFromStretches(text, c.merged, c.name);
}

INSTANTIATE_TEST_SUITE_P(Stretches, ExternalSortStretchTest,
                         testing::ValuesIn(kStretchCases),
                         [](const auto& case_info) {
                           return case_info.param.name;
                         });

TEST_F(ExternalSortStretchTest, RandomStretchesAsTheStableSort) {
  std::mt19937 random(20261225);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const std::string alphabets[] = {"AB", "ABC \r", "ABCDEFGH",
                                   qs_test::AllBytesButLf()};
  int merged = 0;
  int sorted = 0;
  for (int round = 0; round < 12; ++round) {
    const int max_length = pick(0, 90);
    const FileShape shape = {
        "",
        pick(4000, 12000),
        alphabets[pick(0, 3)],
        pick(0, max_length),
        max_length,
        static_cast<FileShape::Ends>(pick(0, 2)),
        pick(0, 1) == 1,
        pick(0, 3) == 0 ? pick(1, 8) : 0,
        std::string(static_cast<size_t>(pick(0, 1) * pick(0, 60)), 'P')};
    const std::string lines =
        qs_test::MakeFile(shape, static_cast<unsigned>(round));
    const std::string text =
        qs_test::MakeStretches(lines, pick(1, 6), static_cast<unsigned>(round));
    if (text.size() <= kStretchBuffer) continue;
    const size_t count = qs_test::ReferenceStretchBounds(text).size() - 1;
    ExpectSortedFromStretches(text, count <= 4,
                              "round " + std::to_string(round) + ", " +
                                  std::to_string(count) + " stretches");
    ++(count <= 4 ? merged : sorted);
  }
  // The rounds try both ways.
  EXPECT_GE(merged, 3);
  EXPECT_GE(sorted, 1);
}

// Seeded random inputs against the plain order, with buffers from one line
// to all of the input: sorted in memory, in runs merged in one or several
// passes, or merged from their sorted stretches. A failing seed replays
// with MM_SORT_SEED=<seed>.
TEST_F(ExternalSortTest, SeededInputsSortInThePlainOrder) {
  const size_t kBuffers[] = {128,      4 << 10, 16 << 10,
                             64 << 10, 1 << 20, size_t{64} << 20};
  for (uint64_t seed : qs_test::CampaignSeeds(40)) {
    const std::string text = qs_test::RandomSortInput(seed, 0, 12000);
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
  RemoveStaleOutput(dir_.File("SAME.TXT"), dir_.File("OLD.SRT"));
  EXPECT_FALSE(qs_test::Exists(dir_.File("OLD.SRT")));
}

}  // namespace
}  // namespace qs
