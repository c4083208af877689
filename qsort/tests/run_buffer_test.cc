/*
 * Checks RunBuffer against real files: Fill takes whole lines from a descriptor until the buffer
 * or a byte limit is reached, Sort orders them, and sorted() gives the references from which the
 * text is put together again. Tests that need several runs call Fill until it stops returning
 * kFull, and compare the joined output with the plain reference sort. Others call MapWholeInput
 * first, which either makes the whole file the single run or returns false and leaves Fill to read
 * it.
 */
#include "qsort/run_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "qsort/tests/qsort_test_support.h"

namespace qs {
namespace {

// Holds one scratch folder and at most one open input. TearDown closes the descriptor before the
// folder is removed with dir_.
class RunBufferTest : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running without a folder.
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  void TearDown() override {
    if (fd_ >= 0) close(fd_);
  }

  // Rewrites the same file each time and overwrites fd_, so a test that opens several inputs must
  // close the earlier one first.
  int Open(const std::string& text) {
    qs_test::WriteFile(dir_.File("IN.TXT"), text);
    fd_ = open(dir_.File("IN.TXT").c_str(), O_RDONLY);
    return fd_;
  }

  // The run's lines, sorted.
  static std::string Lines(RunBuffer& buffer) {
    // Sorts the current run only, so call this after each Fill and before the next one. The
    // lengths in refs include the line end.
    buffer.Sort();
    const SortedLines lines = buffer.sorted();
    std::string text;
    for (size_t i = 0; i < lines.count; ++i) {
      text.append(
          reinterpret_cast<const char*>(lines.data) + lines.refs[i].offset,
          lines.refs[i].length);
    }
    return text;
  }

  qs_test::ScratchDir dir_;
  int fd_ = -1;
};

// Width counts the CR LF and must leave room for the digits, or resize would cut the number. From
// 10 on the input is out of key order, since "10" sorts before "2".
std::string NumberedLines(int count, size_t width) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::string line = std::to_string(i);
    line.resize(width - 2, '.');
    text += line + "\r\n";
  }
  return text;
}

TEST_F(RunBufferTest, RunsFillTheBufferAndTogetherHoldEveryLine) {
  // 100-byte lines with 16-byte index entries: a 64 KiB buffer holds 564.
  const std::string text = NumberedLines(3000, 100);
  const int fd = Open(text);
  RunBuffer buffer(64 << 10);
  ASSERT_TRUE(buffer.ok());
  std::string taken;
  int runs = 0;
  FillResult result;
  do {
    result = buffer.Fill(fd);
    ASSERT_TRUE(result == FillResult::kFull || result == FillResult::kEnd);
    if (result == FillResult::kFull) {
      // Each line costs 100 + 16 = 116 bytes, and 65,536 / 116 gives 564; the bound leaves some
      // slack.
      EXPECT_GE(buffer.line_count(), 540u) << "run " << runs;
    }
    taken += Lines(buffer);
    ++runs;
  } while (result == FillResult::kFull);
  // Runs are sorted singly, not merged, so both sides are sorted again; a lost or doubled line
  // would still differ.
  EXPECT_TRUE(qs_test::ReferenceSort(taken) == qs_test::ReferenceSort(text));
  // 3000 lines at 564 a run make five full runs and a sixth of 180.
  EXPECT_EQ(runs, 6);
  EXPECT_EQ(buffer.bytes_taken(), text.size());
  EXPECT_EQ(buffer.lines_taken(), 3000u);
}

TEST_F(RunBufferTest, ByteLimitEndsARunEarly) {
  const int fd = Open(NumberedLines(100, 50));
  RunBuffer buffer(64 << 10);
  EXPECT_EQ(buffer.Fill(fd, 1000), FillResult::kFull);
  // 1000 bytes / 50 per line = 20 lines; the next Fill, without a limit, takes the other 80.
  EXPECT_EQ(buffer.line_count(), 20u);
  EXPECT_EQ(buffer.Fill(fd), FillResult::kEnd);
  EXPECT_EQ(buffer.lines_taken(), 100u);
}

TEST_F(RunBufferTest, ALimitBelowOneLineStillTakesALine) {
  const int fd = Open(NumberedLines(3, 50));
  RunBuffer buffer(4096);
  EXPECT_EQ(buffer.Fill(fd, 10), FillResult::kFull);
  EXPECT_EQ(buffer.line_count(), 1u);
}

TEST_F(RunBufferTest, LastLineGetsALineEnd) {
  const int fd = Open("B\r\nA");
  RunBuffer buffer(4096);
  EXPECT_EQ(buffer.Fill(fd), FillResult::kEnd);
  EXPECT_EQ(Lines(buffer), "A\r\nB\r\n");
  // Four bytes are read, and the added CR LF counts too.
  EXPECT_EQ(buffer.bytes_taken(), 6u);
}

// The first line takes 4062 + 16 bytes, leaving 18: just enough for "AB" and its entry, but not
// for the CR LF.
TEST_F(RunBufferTest, LastLineWithoutEndInANewRun) {
  // Exactly full with the first line: the last one, needing CR LF, goes to
  // the next run.
  const std::string first(4096 - 16 - 16 - 3, 'x');
  const int fd = Open(first + "\n" + "AB");
  RunBuffer buffer(4096);
  EXPECT_EQ(buffer.Fill(fd), FillResult::kFull);
  EXPECT_EQ(Lines(buffer), first + "\n");
  EXPECT_EQ(buffer.Fill(fd), FillResult::kEnd);
  EXPECT_EQ(Lines(buffer), "AB\r\n");
}

// The second case has 4079 bytes and a 16-byte entry, leaving one byte where CR LF needs two.
TEST_F(RunBufferTest, TooLongLines) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"with line end", std::string(5000, 'x') + "\r\n"},
      {"without line end", std::string(4096 - 16 - 1, 'x')},
  };
  for (const auto& c : cases) {
    const int fd = Open(c.text);
    RunBuffer buffer(4096);
    EXPECT_EQ(buffer.Fill(fd), FillResult::kLineTooLong) << c.what;
    close(fd);
    // Keeps TearDown from closing the same descriptor twice.
    fd_ = -1;
  }
}

TEST_F(RunBufferTest, EmptyInput) {
  const int fd = Open("");
  RunBuffer buffer(4096);
  EXPECT_EQ(buffer.Fill(fd), FillResult::kEnd);
  EXPECT_EQ(buffer.line_count(), 0u);
}

TEST_F(RunBufferTest, AFileThatFitsIsMappedAsTheOneRun) {
  const std::string text = NumberedLines(500, 30) + "0 again\r\n";
  const int fd = Open(text);
  RunBuffer buffer(64 << 10);
  ASSERT_TRUE(buffer.MapWholeInput(fd, text.size()));
  EXPECT_EQ(buffer.Fill(fd), FillResult::kEnd);
  EXPECT_EQ(buffer.line_count(), 501u);
  EXPECT_EQ(buffer.bytes_taken(), text.size());
  EXPECT_EQ(buffer.lines_taken(), 501u);
  // Equal keys keep their input order, as when read.
  EXPECT_TRUE(Lines(buffer) == qs_test::ReferenceSort(text));
}

// Large mapped files are indexed by several threads, a piece each: every
// line once, also where one line spans several pieces.
TEST_F(RunBufferTest, ALargeMappedFileIsIndexedInPieces) {
  const struct {
    const char* what;
    std::string text;
    size_t lines;
  } cases[] = {
      {"many short lines", NumberedLines(200000, 30), 200000},
      {"a line longer than a piece",
       std::string(3 << 20, 'z') + "\r\n" + NumberedLines(1000, 40), 1001},
  };
  for (const auto& c : cases) {
    for (unsigned threads : {1u, 4u, 7u}) {
      const int fd = Open(c.text);
      RunBuffer buffer(32 << 20);
      ASSERT_TRUE(buffer.MapWholeInput(fd, c.text.size(), threads)) << c.what;
      EXPECT_EQ(buffer.Fill(fd), FillResult::kEnd);
      EXPECT_EQ(buffer.line_count(), c.lines) << c.what << ", " << threads;
      EXPECT_TRUE(Lines(buffer) == qs_test::ReferenceSort(c.text))
          << c.what << ", " << threads << " threads";
      close(fd);
      fd_ = -1;
    }
  }
}

TEST_F(RunBufferTest, WhatCannotBeMappedIsReadInstead) {
  const struct {
    const char* what;
    std::string text;
    size_t buffer_bytes;
  } cases[] = {
      // The last line needs CR LF added.
      {"no line end at the end", "B\r\nA", 4096},
      // 100 lines of 20 bytes and their 16-byte entries need 3,600 bytes.
      {"index does not fit beside it", NumberedLines(100, 20), 3072},
  };
  for (const auto& c : cases) {
    const int fd = Open(c.text);
    RunBuffer buffer(c.buffer_bytes);
    EXPECT_FALSE(buffer.MapWholeInput(fd, c.text.size())) << c.what;
    // A refused mapping must leave no lines behind and the file unread, as Fill then has to
    // deliver everything from the start.
    EXPECT_EQ(buffer.line_count(), 0u) << c.what;
    std::string taken;
    FillResult result;
    do {
      result = buffer.Fill(fd);
      ASSERT_TRUE(result == FillResult::kFull || result == FillResult::kEnd)
          << c.what;
      taken += Lines(buffer);
    } while (result == FillResult::kFull);
    EXPECT_TRUE(qs_test::ReferenceSort(taken) == qs_test::ReferenceSort(c.text))
        << c.what;
    close(fd);
    fd_ = -1;
  }
}

TEST_F(RunBufferTest, ReadError) {
  ASSERT_EQ(mkdir(dir_.File("D").c_str(), 0777), 0);
  // A directory can be opened read-only, but read() on it fails.
  fd_ = open(dir_.File("D").c_str(), O_RDONLY);
  RunBuffer buffer(4096);
  EXPECT_EQ(buffer.Fill(fd_), FillResult::kReadError);
}

}  // namespace
}  // namespace qs
