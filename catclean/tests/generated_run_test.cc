/*
 * Runs the program over two generated databases and checks the results against expectations worked
 * out again from the raw index bytes. The helpers read a record's slots, title, flag and lack of
 * categories at fixed offsets, with records counted from 1. The test keeps each index as it was
 * before the run, then walks old and new records side by side while two cursors move through the
 * two reports. Cursors and totals carry on from the first folder into the second, so the folder
 * order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catclean/tests/run_fixture.h"
#include "tests/support/text_files.h"
#include "tools/database_generator.h"

namespace catclean {
namespace {

using catclean_testing::EntryLine;
using catclean_testing::kRecord;
using catclean_testing::RunTest;

// Slot k (0 to 4) of record n as the rules read it: the significant
// characters padded to 11.
std::string SlotAsRead(const std::string& index, int n, int k) {
  // A slot takes 12 bytes, a length byte and 11 characters, and the first starts at 61, so slot 1
  // of record 2 starts at kRecord + 73. A length byte above 11 counts as 11, which keeps the read
  // out of the next slot.
  const size_t at = static_cast<size_t>(n - 1) * kRecord + 61 + 12 * k;
  const int length = std::min(static_cast<unsigned char>(index[at]) + 0, 11);
  std::string slot = index.substr(at + 1, length);
  slot.resize(11, ' ');
  return slot;
}

std::string CategoryLineOf(const std::string& index, int n) {
  std::string line;
  for (int k = 0; k < 5; ++k) line += (k ? "," : "") + SlotAsRead(index, n, k);
  return line;
}

std::string TitleOf(const std::string& index, int n) {
  const size_t at = static_cast<size_t>(n - 1) * kRecord;
  return index.substr(at + 1,
                      std::min(static_cast<unsigned char>(index[at]) + 0, 60));
}

// The value is a signed 16-bit number, low byte first, right behind the five slots: bytes 0x30
// 0x75 give 30000 and count as flagged, while 0x8000 and above turn negative and do not.
bool Flagged(const std::string& index, int n) {
  const size_t at = static_cast<size_t>(n - 1) * kRecord + 121;
  const int value =
      static_cast<int16_t>(static_cast<unsigned char>(index[at]) |
                           static_cast<unsigned char>(index[at + 1]) << 8);
  return value >= 30000;
}

// Either all five length bytes are zero, or the first slot's text is RX_NONE in any mix of case.
// That text is compared over all 11 characters, whatever its length byte says.
bool WithoutCategory(const std::string& index, int n) {
  const size_t at = static_cast<size_t>(n - 1) * kRecord + 61;
  bool empty = true;
  for (int k = 0; k < 5; ++k) empty = empty && index[at + 12 * k] == 0;
  std::string first = index.substr(at + 1, 11);
  for (char& c : first) c = static_cast<char>(std::toupper(c));
  return empty || first == "RX_NONE    ";
}

// Two generated databases through the whole run: every record carried
// whole but for its categories, written in the normalised form, reported
// exactly when its category line changed, and listed exactly when it is
// left without a category.
TEST_F(RunTest, GeneratedDatabasesCleanedAndReported) {
  const std::vector<std::string> folders = {"GEN1", "GEN2"};
  const std::vector<int> sizes = {400, 250};
  std::vector<std::string> old_indexes;
  for (size_t i = 0; i < folders.size(); ++i) {
    scratch_.MakeDirectory(folders[i]);
    tools::GeneratorOptions options;
    options.seed = 17 + static_cast<uint32_t>(i);
    options.recipes = sizes[i];
    std::string error;
    ASSERT_TRUE(tools::GenerateDatabase(scratch_.path() + "/" + folders[i],
                                        options, &error))
        << error;
    old_indexes.push_back(scratch_.Read(folders[i] + "/INDEX.MME"));
  }
  WriteParameters("YYYNYYYY", ".\\", {".\\GEN1\\", ".\\GEN2\\"});
  ASSERT_TRUE(Run());

  const std::vector<std::string> report =
      testing_support::CrLfLines(scratch_.Read("CAT.TXT"));
  const std::vector<std::string> list =
      testing_support::CrLfLines(scratch_.Read("NOCAT.TXT"));
  size_t entry = 15;  // after the head of CAT.TXT
  size_t listed = 6;  // after the head of NOCAT.TXT
  int changed = 0;
  int without = 0;
  for (size_t i = 0; i < folders.size(); ++i) {
    SCOPED_TRACE(folders[i]);
    const std::string& old_index = old_indexes[i];
    const std::string new_index = scratch_.Read(folders[i] + "/INDEX.MME");
    const std::string directory = ".\\" + folders[i] + "\\";
    ASSERT_EQ(new_index.size(), old_index.size());
    EXPECT_EQ(scratch_.Read(folders[i] + "/INDEXOLD.RX0"), old_index);
    EXPECT_EQ(new_index.substr(0, kRecord), old_index.substr(0, kRecord));
    const int records = static_cast<int>(old_index.size() / kRecord);
    for (int n = 2; n <= records; ++n) {
      const size_t at = static_cast<size_t>(n - 1) * kRecord;
      // Only bytes 61 to 120, the five slots, may differ between the two indexes.
      ASSERT_EQ(new_index.substr(at, 61), old_index.substr(at, 61)) << n;
      ASSERT_EQ(new_index.substr(at + 123, kRecord - 123),
                old_index.substr(at + 123, kRecord - 123))
          << n;
      ASSERT_EQ(new_index.substr(at + 121, 2), old_index.substr(at + 121, 2));
      for (int k = 0; k < 5; ++k) {
        const std::string slot = new_index.substr(at + 62 + 12 * k, 11);
        // For a blank slot find_last_not_of gives npos, and adding 1 wraps it to 0, the length an
        // empty slot must have; "Soup" and seven blanks give 4.
        const size_t length = slot.find_last_not_of(' ') + 1;
        ASSERT_EQ(static_cast<unsigned char>(new_index[at + 61 + 12 * k]),
                  length)
            << "record " << n << " slot " << k + 1;
      }
      const std::string old_line = CategoryLineOf(old_index, n);
      const std::string new_line = CategoryLineOf(new_index, n);
      // Padded text is compared, so a slot where only the length byte was tidied does not count as
      // changed.
      if (old_line != new_line) {
        ++changed;
        ASSERT_LT(entry + 3, report.size());
        EXPECT_EQ(report[entry], EntryLine(TitleOf(old_index, n),
                                           std::to_string(n - 1), directory));
        EXPECT_EQ(report[entry + 1], "Old Categories: " + old_line);
        EXPECT_EQ(report[entry + 2], "New Categories: " + new_line);
        EXPECT_EQ(report[entry + 3], "");
        entry += 4;
      }
      if (!Flagged(new_index, n) && WithoutCategory(new_index, n)) {
        ++without;
        ASSERT_LT(listed, list.size());
        std::string number = std::to_string(n - 1);
        if (n - 1 >= 1000) number.insert(number.size() - 3, ",");
        EXPECT_EQ(list[listed++],
                  EntryLine(TitleOf(new_index, n), number, directory));
      }
    }
  }
  // Without a changed and a listed recipe the loop would have compared no report entries at all.
  ASSERT_GT(changed, 0);
  ASSERT_GT(without, 0);
  // The cursor stands behind the last entry; one more line and then the total must end the report,
  // so a surplus entry fails here.
  EXPECT_EQ(report.size(), entry + 2);
  EXPECT_EQ(report[entry + 1],
            std::to_string(changed) + " recipes had their categories zapped.");
  EXPECT_EQ(list.size(), listed + 2);
  EXPECT_EQ(list[listed + 1],
            std::to_string(without) + " recipes have no categories.");

  // The 650 is the 400 and 250 recipes together. With 13 changed the share is 2.00, padded by a
  // leading blank to five characters.
  char percent[16];
  std::snprintf(percent, sizeof percent, "%5.2f",
                static_cast<float>(changed) * 100 / 650);
  EXPECT_EQ(Row(10), std::to_string(changed) + " out of 650 recipes (i.e.: " +
                         percent + " %) had their categories zapped.");
}

}  // namespace
}  // namespace catclean
