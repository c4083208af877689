/*
 * Writes through BufferedWriter into a scratch directory and reads the file back, then checks how
 * a failed Open and a Write after it are reported.
 */
#include "tools/buffered_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/tests/scratch_dir.h"

namespace tools {
namespace {

TEST(BufferedWriterTest, WritesPiecesLargerAndSmallerThanItsBuffer) {
  ScratchDir dir;
  BufferedWriter writer(7);
  std::string error;
  std::string expected;
  ASSERT_TRUE(writer.Open(dir.File("out.bin"), &error)) << error;
  for (int i = 0; i < 50; ++i) {
    // Lengths run from 0 to 12 against a buffer of 7, so empty pieces, pieces that fit and pieces
    // that exceed it follow one another.
    std::string piece(static_cast<size_t>(i % 13), static_cast<char>(i));
    expected += piece;
    ASSERT_TRUE(writer.Write(piece, &error)) << error;
  }
  ASSERT_TRUE(writer.Close(&error)) << error;
  EXPECT_EQ(ReadWholeFile(dir.File("out.bin")), expected);
}

TEST(BufferedWriterTest, ReportsAFileThatCannotBeCreated) {
  ScratchDir dir;
  BufferedWriter writer;
  std::string error;
  EXPECT_FALSE(writer.Open(dir.File("missing/out.bin"), &error));
  EXPECT_NE(error.find("missing/out.bin"), std::string::npos) << error;
  // Cleared so that the text checked below can only come from Write.
  error.clear();
  EXPECT_FALSE(writer.Write("x", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tools
