// The merges of a sort: of the runs a small buffer makes (several passes,
// a last run merged from memory, runs that end in the middle of a line,
// merges shared among threads), and of the sorted stretches an input is
// made of, merged straight from the file; each result the stable sort.
#include "qsort/run_merge.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "qsort/tests/qsort_test_support.h"

namespace qs {
namespace {

using qs_test::ExternalSortTest;
using qs_test::FileShape;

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

}  // namespace
}  // namespace qs
