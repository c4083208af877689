#include "qsort/line_sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qsort/tests/qsort_test_support.h"

namespace qs {
namespace {

const unsigned char* Bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

TEST(KeyLengthTest, LineEndsAndTheSixtyColumnLimit) {
  struct Case {
    std::string line;
    size_t key_length;
  };
  const Case cases[] = {
      {"", 0},
      {"\n", 0},
      {"\r\n", 0},
      {"ABC\r\n", 3},
      {"ABC\n", 3},
      {"ABC", 3},
      {"AB\r\r\n", 3},  // only the CR before the LF belongs to the line end
      {"AB\rC\n", 4},
      {std::string(59, 'X') + "\r\n", 59},
      {std::string(60, 'X') + "\r\n", 60},
      {std::string(60, 'X') + "\n", 60},
      {std::string(61, 'X') + "\n", 60},
      {std::string(200, 'X') + "\r\n", 60},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyLength(Bytes(c.line), c.line.size()), c.key_length)
        << "line of " << c.line.size() << " bytes";
  }
}

TEST(KeyChunkTest, OrdersLikeTheKeyBytes) {
  // Keys in ascending order; each chunk must compare as its key does,
  // including a key that is a prefix of the next one, and bytes above 127
  // and zero bytes.
  const std::vector<std::string> keys = {std::string(""),
                                         std::string("\0", 1),
                                         std::string("\0\0", 2),
                                         std::string("A"),
                                         std::string("AB"),
                                         std::string("AB\0", 3),
                                         std::string("ABC"),
                                         std::string("ABCDEFG"),
                                         std::string("ABCDEFG\x01"),
                                         std::string("ABCDEFH"),
                                         std::string("Z"),
                                         std::string("\x7F"),
                                         std::string("\x80"),
                                         std::string("\xFF"),
                                         std::string("\xFF\xFF")};
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    // One spare byte after each key, as a line end provides.
    const std::string a = keys[i] + "\n";
    const std::string b = keys[i + 1] + "\n";
    const uint64_t chunk_a = KeyChunk(Bytes(a), keys[i].size(), 0);
    const uint64_t chunk_b = KeyChunk(Bytes(b), keys[i + 1].size(), 0);
    if (keys[i].substr(0, kChunkBytes) == keys[i + 1].substr(0, kChunkBytes)) {
      EXPECT_EQ(chunk_a, chunk_b) << i;
    } else {
      EXPECT_LT(chunk_a, chunk_b) << i;
    }
    EXPECT_LT(
        CompareKeys(Bytes(a), keys[i].size(), Bytes(b), keys[i + 1].size()), 0)
        << i;
    EXPECT_GT(
        CompareKeys(Bytes(b), keys[i + 1].size(), Bytes(a), keys[i].size()), 0)
        << i;
  }
}

TEST(KeyChunkTest, ReadsFromTheDepthAndCountsTheBytesThere) {
  const std::string key = "0123456789ABCDEFGHIJ\n";
  EXPECT_EQ(KeyChunk(Bytes(key), 20, 7), KeyChunk(Bytes(key) + 7, 13, 0));
  EXPECT_EQ(KeyChunk(Bytes(key), 20, 14) & 0xFF, 6u);  // 6 bytes left
  EXPECT_EQ(KeyChunk(Bytes(key), 20, 20), 0u);         // nothing left
  EXPECT_EQ(KeyChunk(Bytes(key), 20, 25), 0u);
}

// Sorts text in one buffer with SortLines and returns the lines in order;
// with_scratch gives it room for the threads to share the first pass.
std::string SortInMemory(const std::string& text, unsigned threads = 1,
                         bool with_scratch = false) {
  std::vector<LineRef> refs;
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t lf = text.find('\n', begin);
    const size_t end = lf == std::string::npos ? text.size() : lf + 1;
    LineRef ref{0, static_cast<uint32_t>(begin),
                static_cast<uint32_t>(end - begin)};
    SetFirstChunk(Bytes(text), &ref);
    refs.push_back(ref);
    begin = end;
  }
  std::vector<LineRef> scratch(with_scratch ? refs.size() : 0);
  SortLines(Bytes(text), refs.data(), refs.size(), threads, scratch.data(),
            scratch.size());
  std::string sorted;
  for (const LineRef& ref : refs) sorted += text.substr(ref.offset, ref.length);
  return sorted;
}

}  // namespace
}  // namespace qs

namespace qs_test {
void PrintTo(const FileShape& shape, std::ostream* os) { *os << shape.name; }
}  // namespace qs_test

namespace qs {
namespace {

class SortLinesTest : public testing::TestWithParam<qs_test::FileShape> {};

TEST_P(SortLinesTest, MatchesAStableSortOnTheKey) {
  qs_test::FileShape shape = GetParam();
  shape.last_line_ended = true;  // a buffer's lines always end
  for (unsigned seed = 1; seed <= 3; ++seed) {
    const std::string text = qs_test::MakeFile(shape, seed);
    ASSERT_EQ(SortInMemory(text), qs_test::ReferenceSort(text))
        << shape.name << " seed " << seed;
  }
}

// Few distinct bytes give many equal keys and long shared prefixes, large
// counts take the byte distribution path, small ones the comparison path.
const qs_test::FileShape kShapes[] = {
    {"two_letters_short", 3000, "AB", 0, 12, qs_test::FileShape::kCrLf, true},
    {"two_letters_long", 3000, "AB", 50, 70, qs_test::FileShape::kLf, true},
    {"spaces_and_letters", 5000, "A  B", 0, 90, qs_test::FileShape::kMixed,
     true},
    {"all_bytes", 4000, qs_test::AllBytesButLf(), 0, 80,
     qs_test::FileShape::kMixed, true},
    {"high_and_zero_bytes", 3000,
     std::string("\0\x80\xFF"
                 "A",
                 4),
     0, 64, qs_test::FileShape::kCrLf, true},
    {"few_lines", 7, "ABC", 0, 5, qs_test::FileShape::kCrLf, true},
    {"fixed_keys_stability", 4000, "AB ", 0, 0, qs_test::FileShape::kCrLf, true,
     3},
    {"one_fixed_key", 1000, "XYZ", 0, 0, qs_test::FileShape::kLf, true, 1},
};

INSTANTIATE_TEST_SUITE_P(Shapes, SortLinesTest, testing::ValuesIn(kShapes),
                         [](const auto& shape_info) {
                           return shape_info.param.name;
                         });

// Enough lines that the sort is shared among threads: buckets handed over
// at several depths, runs of equal keys and long shared prefixes that one
// thread's bucket holds whole; with scratch room, the first pass shared too
// (or, when all keys share their first byte, left to one thread).
class ThreadedSortLinesTest : public SortLinesTest {};

TEST_P(ThreadedSortLinesTest, MatchesAStableSortOnTheKey) {
  const qs_test::FileShape& shape = GetParam();
  const std::string text = qs_test::MakeFile(shape, 5);
  const std::string expected = qs_test::ReferenceSort(text);
  for (unsigned threads : {2u, 8u}) {
    for (bool with_scratch : {false, true}) {
      EXPECT_EQ(SortInMemory(text, threads, with_scratch), expected)
          << shape.name << ", " << threads << " threads"
          << (with_scratch ? ", with scratch room" : "");
    }
  }
}

const qs_test::FileShape kThreadedShapes[] = {
    {"random_keys", 200000, "ABCDEFGHIJKLMNOPQRSTUVWXYZ ", 5, 70,
     qs_test::FileShape::kCrLf, true},
    {"equal_key_runs", 150000, "AB ", 0, 0, qs_test::FileShape::kCrLf, true, 5},
    {"long_shared_prefixes", 200000, "AB", 0, 14, qs_test::FileShape::kLf, true,
     0, std::string(50, 'P')},
    {"prefixes_longer_than_the_key", 100000, "AB", 0, 30,
     qs_test::FileShape::kCrLf, true, 0, std::string(58, 'Q')},
};

INSTANTIATE_TEST_SUITE_P(Shapes, ThreadedSortLinesTest,
                         testing::ValuesIn(kThreadedShapes),
                         [](const auto& shape_info) {
                           return shape_info.param.name;
                         });

// Seeded random inputs against the plain order, on one thread and shared
// among several; a failing seed replays with MM_SORT_SEED=<seed>.
TEST(SortLinesTest, SeededInputsSortInThePlainOrder) {
  for (uint64_t seed : qs_test::CampaignSeeds(24)) {
    // One seed in four has enough lines for the threads to share the sort.
    const bool large = seed % 4 == 0;
    std::string text =
        qs_test::RandomSortInput(seed, large ? 70000 : 0, large ? 90000 : 5000);
    // SortLines leaves a last line as it stands; the plain order ends it.
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    const unsigned threads = 1 + static_cast<unsigned>(seed % 8);
    const bool with_scratch = seed % 3 == 0;
    if (SortInMemory(text, threads, with_scratch) !=
        qs_test::PlainOrder(text)) {
      ADD_FAILURE() << "seed " << seed << " (replay: MM_SORT_SEED=" << seed
                    << "), " << threads << " threads"
                    << (with_scratch ? ", with scratch room" : "");
      break;
    }
  }
}

TEST(SortLinesTest, TitleExamplesAndPrefixes) {
  const std::string text =
      "SOUP\r\nBAKED BEANS WITH BACON\r\nAPPLE PIE\r\nBAKED BEANS II\r\n"
      "BREAD\r\nBAKED BEANS\r\n";
  EXPECT_EQ(SortInMemory(text),
            "APPLE PIE\r\nBAKED BEANS\r\nBAKED BEANS II\r\n"
            "BAKED BEANS WITH BACON\r\nBREAD\r\nSOUP\r\n");
}

TEST(SortLinesTest, ColumnsAfterSixtyDoNotReorder) {
  const std::string key(60, 'K');
  const std::string text = key + "zzz\r\n" + key + "aaa\r\n" + key + "\r\n" +
                           std::string(59, 'K') + "\r\n";
  EXPECT_EQ(SortInMemory(text), std::string(59, 'K') + "\r\n" + key +
                                    "zzz\r\n" + key + "aaa\r\n" + key + "\r\n");
}

}  // namespace
}  // namespace qs
