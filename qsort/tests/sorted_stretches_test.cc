/*
 * Tests a scan that splits a text file into stretches of lines with ascending keys, and the merges
 * that join the stretches into sorted output. The fixture writes text to a scratch file, Find
 * hands its descriptor to FindStretches, and the Stretches that result go to Merge (one writer) or
 * MergeInParts (several parts and threads). A Stretches carries the descriptor and offsets, not
 * the text, so it has to be merged before the next Find closes that file. Its bounds include both
 * ends, so n stretches have n + 1 bounds.
 */
#include "qsort/sorted_stretches.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "qsort/file_io.h"
#include "qsort/run_merge.h"
#include "qsort/tests/qsort_test_support.h"

namespace qs {
namespace {

using qs_test::FileShape;

// Limits that the generated texts stay under: the largest shape asks for 800,000 lines, and a
// stretch needs at least one line.
constexpr size_t kAnyCount = 1'000'000;
constexpr size_t kAnyLine = 1 << 20;

class SortedStretchesTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  void TearDown() override {
    // fd_ is -1 until the first Open, so a test that opened nothing closes nothing.
    if (fd_ >= 0) close(fd_);
  }

  int Open(const std::string& text) {
    // Tests call this repeatedly in loops; closing the former descriptor first keeps one open at a
    // time.
    if (fd_ >= 0) close(fd_);
    qs_test::WriteFile(dir_.File("IN.TXT"), text);
    fd_ = open(dir_.File("IN.TXT").c_str(), O_RDONLY);
    return fd_;
  }

  // The stretches FindStretches reports for text, or none when it gives up.
  StretchScan Find(const std::string& text, size_t max_stretches,
                   size_t max_line, unsigned threads, Stretches* found,
                   uint64_t begin = 0) {
    const int fd = Open(text);
    found->fd = fd;
    found->name = "IN.TXT";
    return FindStretches(fd, begin, text.size(), max_stretches, max_line,
                         threads, found);
  }

  // The merge in parts written into a file that held more than it will.
  std::string MergeInParts(const Stretches& stretches, unsigned parts,
                           unsigned threads) {
    // The file starts as 1 MiB of x and is opened without O_TRUNC, so a merge that did not cut it
    // to the length of the output would leave x bytes behind and fail the caller's comparison.
    qs_test::WriteFile(dir_.File("OUT.SRT"), std::string(1 << 20, 'x'));
    const int out = open(dir_.File("OUT.SRT").c_str(), O_WRONLY);
    EXPECT_GE(out, 0);
    int write_error = 0;
    std::string error;
    EXPECT_TRUE(MergeStretchesInParts(stretches, parts, threads, 4096, 8192,
                                      out, &write_error, &error))
        << error;
    EXPECT_EQ(write_error, 0);
    close(out);
    return qs_test::ReadFile(dir_.File("OUT.SRT"));
  }

  std::string Merge(const Stretches& stretches) {
    const int out =
        open(dir_.File("ONE.SRT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    EXPECT_GE(out, 0);
    std::string error;
    {
      // The inner block ends the writer's life before its descriptor is closed; Flush is called by
      // hand so that its result can be checked.
      BufferedWriter writer(out, 4096);
      EXPECT_TRUE(MergeStretches(stretches, 4096, &writer, &error)) << error;
      EXPECT_TRUE(writer.Flush());
    }
    close(out);
    return qs_test::ReadFile(dir_.File("ONE.SRT"));
  }

  qs_test::ScratchDir dir_;
  int fd_ = -1;
};

TEST_F(SortedStretchesTest, FindsWhereKeysDescend) {
  const std::string key60(60, 'P');
  // In "shorter key first" the lines take 3, 4 and 3 bytes; A and AB ascend and the second A
  // descends at offset 7, which gives 0, 7, 10. In "only the first 60 bytes count" B and A are
  // byte 61 of their lines, so the two 62-byte lines have equal keys and form one stretch of 124
  // bytes.
  const struct {
    const char* what;
    std::string text;
    std::vector<uint64_t> bounds;
    bool line_end_missing = false;
  } cases[] = {
      {"empty", "", {0, 0}},
      {"one line", "A\r\n", {0, 3}},
      {"descent", "B\r\nA\r\n", {0, 3, 6}},
      {"equal keys", "A\nA\r\nA\n", {0, 7}},
      {"shorter key first", "A\r\nAB\r\nA\r\n", {0, 7, 10}},
      {"a CR before the line end is key", "A\r\r\nA\r\n", {0, 4, 7}},
      {"only the first 60 bytes count",
       key60 + "B\n" + key60 + "A\n",
       {0, 124}},
      {"byte 60 counts", key60 + "\n" + key60.substr(1) + "A\n", {0, 61, 122}},
      {"high bytes above ascii", "z\r\n\x82\r\nz\r\n", {0, 6, 9}},
      {"empty lines sort first", "A\n\nB\n\n", {0, 2, 5, 6}},
      {"last line without end", "B\nA", {0, 2, 3}, true},
      {"last line only a CR", "B\nA\r", {0, 2, 4}, true},
      {"unended last line in order", "A\nB", {0, 3}, true},
  };
  for (const auto& c : cases) {
    Stretches found;
    ASSERT_EQ(Find(c.text, 10, 100, 1, &found), StretchScan::kFound) << c.what;
    EXPECT_EQ(found.bounds, c.bounds) << c.what;
    // The reference function is held to the same table, because the test on generated text below
    // has no other source of expected bounds.
    EXPECT_EQ(found.bounds, qs_test::ReferenceStretchBounds(c.text)) << c.what;
    EXPECT_EQ(found.line_end_missing, c.line_end_missing) << c.what;
  }
}

TEST_F(SortedStretchesTest, GivesUpPastTheLimits) {
  Stretches found;
  // Each line descends from the one before, so the three lines are three stretches: a limit of 3
  // is met and a limit of 2 is exceeded.
  const std::string three = "C\nB\nA\n";
  EXPECT_EQ(Find(three, 3, 100, 1, &found), StretchScan::kFound);
  EXPECT_EQ(Find(three, 2, 100, 1, &found), StretchScan::kUnsuitable);
  const std::string lines = "A\n" + std::string(99, 'B') + "\nC\n";
  // The LF counts towards the length of a line: 99 letters and the LF are 100 bytes, accepted at
  // 100 and refused at 99.
  EXPECT_EQ(Find(lines, 3, 100, 1, &found), StretchScan::kFound);
  EXPECT_EQ(Find(lines, 3, 99, 1, &found), StretchScan::kUnsuitable);
  // A last line without its line end counts as it stands.
  EXPECT_EQ(Find("A\n" + std::string(50, 'B'), 3, 50, 1, &found),
            StretchScan::kFound);
  EXPECT_EQ(Find("A\n" + std::string(51, 'B'), 3, 50, 1, &found),
            StretchScan::kUnsuitable);
}

TEST_F(SortedStretchesTest, StartsWhereTheInputStands) {
  Stretches found;
  // Starting at byte 2 leaves out Z, whose descent to A would make a second stretch and break the
  // limit of 1. The bounds remain offsets in the file and are not counted from the starting point.
  ASSERT_EQ(Find("Z\nA\nB\n", 1, 100, 1, &found, 2), StretchScan::kFound);
  EXPECT_EQ(found.bounds, (std::vector<uint64_t>{2, 6}));
}

// Several MiB, so that the pieces scanned by threads meet in many places:
// every line may start a stretch, and the result must not depend on where
// the pieces meet.
TEST_F(SortedStretchesTest, PiecesScannedByThreadsAgree) {
  const FileShape shapes[] = {
      {"random", 80000, "ABC", 0, 60, FileShape::kMixed, false},
      {"short", 800000, "AB", 0, 4, FileShape::kLf, true},
      {"equal keys", 40000, "AB", 0, 0, FileShape::kCrLf, true, 3},
  };
  for (const FileShape& shape : shapes) {
    const std::string random = qs_test::MakeFile(shape, 1);
    for (const std::string& text :
         {random, qs_test::MakeStretches(random, 40, 1)}) {
      // Guards the premise of the test: should a shape be made smaller, it fails here and does not
      // pass on a text with few pieces.
      ASSERT_GT(text.size(), size_t{2} << 20);
      const std::vector<uint64_t> expected =
          qs_test::ReferenceStretchBounds(text);
      Stretches found;
      ASSERT_EQ(Find(text, kAnyCount, kAnyLine, 8, &found), StretchScan::kFound)
          << shape.name;
      EXPECT_EQ(found.bounds, expected) << shape.name;
      EXPECT_EQ(found.line_end_missing, !shape.last_line_ended);
      // One fewer allowed than there are: the threads give up.
      const size_t count = expected.size() - 1;
      // The limit is exact for the threaded scan as well: count - 1 is refused and count, just
      // below, is accepted.
      EXPECT_EQ(Find(text, count - 1, kAnyLine, 8, &found),
                StretchScan::kUnsuitable)
          << shape.name;
      EXPECT_EQ(Find(text, count, kAnyLine, 8, &found), StretchScan::kFound)
          << shape.name;
    }
  }
}

// The merge of the stretches is the stable sort, whether in one piece or
// cut into parts, more parts than lines included; the parts cover the
// output exactly, also around the CR LF given to an unended last line.
TEST_F(SortedStretchesTest, MergesToTheStableSort) {
  const FileShape shapes[] = {
      {"equal keys across stretches", 3000, "AB", 0, 0, FileShape::kCrLf, true,
       4},
      {"unended last line", 3000, "ABC", 0, 70, FileShape::kMixed, false},
      {"differ after the key", 3000, "AB", 0, 6, FileShape::kLf, false, 0,
       std::string(57, 'P')},
      {"all bytes", 2000, qs_test::AllBytesButLf(), 0, 90, FileShape::kMixed,
       false},
  };
  for (const FileShape& shape : shapes) {
    for (int stretches : {1, 2, 7}) {
      const std::string text =
          qs_test::MakeStretches(qs_test::MakeFile(shape, 3), stretches, 5);
      const std::string expected = qs_test::ReferenceSort(text);
      Stretches found;
      ASSERT_EQ(Find(text, kAnyCount, kAnyLine, 4, &found),
                StretchScan::kFound);
      const std::string what =
          std::string(shape.name) + ", " + std::to_string(stretches);
      EXPECT_EQ(Merge(found), expected) << what;
      // 5000 parts are more than the 3000 lines of the largest shape, so some parts have no line
      // to write.
      for (unsigned parts : {1u, 2u, 5u, 64u, 5000u}) {
        EXPECT_EQ(MergeInParts(found, parts, 4), expected)
            << what << ", " << parts << " parts";
      }
    }
  }
}

TEST_F(SortedStretchesTest, UnendedLastLineMergedFirstGetsItsLineEnd) {
  // The last stretch is its one line, which sorts before all others.
  const std::string text = "B\r\nC\r\nD\nA";
  Stretches found;
  ASSERT_EQ(Find(text, 10, 100, 1, &found), StretchScan::kFound);
  ASSERT_EQ(found.count(), 2u);
  EXPECT_EQ(Merge(found), "A\r\nB\r\nC\r\nD\n");
  for (unsigned parts : {1u, 2u, 3u, 9u}) {
    EXPECT_EQ(MergeInParts(found, parts, 3), "A\r\nB\r\nC\r\nD\n") << parts;
  }
}

TEST_F(SortedStretchesTest, EmptyInputMergesToNothing) {
  Stretches found;
  ASSERT_EQ(Find("", 10, 100, 1, &found), StretchScan::kFound);
  EXPECT_EQ(Merge(found), "");
  // MergeInParts starts from its prefilled file, so an empty result means that the old content was
  // removed although there was nothing to write.
  EXPECT_EQ(MergeInParts(found, 4, 2), "");
}

}  // namespace
}  // namespace qs
