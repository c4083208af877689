// A whole ORDL run in a real terminal, keyed the way a user keys it: the
// title screen, the path screen, the parameter screen, the run over two
// generated databases with filters on, and the files it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "mmdb/recipe_record.h"
#include "platform/ascii.h"
#include "sorter/tests/ordl_test_support.h"
#include "sorter/title_filter.h"
#include "tests/support/text_files.h"
#include "tests/support/tmux_session.h"
#include "tools/database_generator.h"

namespace {

using ordl_testing::Records;
using ordl_testing::ScratchDirectory;
using testing_support::BinDir;
using testing_support::HaveTmux;
using testing_support::TmuxSession;

std::string UpperKey(const std::string& title) {
  std::string key = platform::AsciiUpper(title);
  key.resize(60, ' ');
  return key;
}

mmdb::RecipeIndexRecord AsRecord(const std::string& bytes) {
  mmdb::RecipeIndexRecord record;
  std::copy(bytes.begin(), bytes.end(), record.bytes);
  return record;
}

std::string AsBytes(const mmdb::RecipeIndexRecord& record) {
  return std::string(record.bytes, mmdb::kRecordSize);
}

// What the re-sort must make of `old_index` under `options`: each record
// with its filtered title, in a stable order of the upper-cased titles.
std::string ExpectedIndex(const std::string& old_index,
                          const sorter::TitleFilterOptions& options) {
  const std::vector<std::string> records = Records(old_index);
  struct Entry {
    std::string key;
    std::string record;
  };
  std::vector<Entry> entries;
  std::string filtered;
  for (size_t n = 1; n < records.size(); ++n) {
    mmdb::RecipeIndexRecord record = AsRecord(records[n]);
    sorter::FilterTitle(mmdb::TitleText(record), options, &filtered);
    mmdb::SetTitleText(record, filtered);
    entries.push_back({UpperKey(filtered), AsBytes(record)});
  }
  std::stable_sort(
      entries.begin(), entries.end(),
      [](const Entry& a, const Entry& b) { return a.key < b.key; });
  std::string expected = records[0];
  for (const Entry& entry : entries) expected += entry.record;
  return expected;
}

// "##,###" read back.
int Number(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return std::stoi(digits);
}

TEST(EndToEndOrdlTest, FullRunWithFiltersOverTwoGeneratedDatabases) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  ScratchDirectory dir;
  const std::vector<std::string> names = {"GENA", "GENB"};
  std::map<std::string, std::string> old_indexes;
  for (size_t i = 0; i < names.size(); ++i) {
    dir.MakeDirectory(names[i]);
    tools::GeneratorOptions generated;
    generated.seed = 11 + static_cast<uint32_t>(i);
    generated.recipes = 400;
    std::string error;
    ASSERT_TRUE(
        tools::GenerateDatabase(dir.path() + "/" + names[i], generated, &error))
        << error;
    old_indexes[names[i]] = dir.Read(names[i] + "/INDEX.MME");
  }
  // AmpersandToAnd, TildeToComma, RemoveDuplicateSpaces, and four
  // characters the generated titles hold filtered out (a quotation mark
  // among them); both the re-sort and the list.
  const std::string list = "-#\"|";
  ordl_testing::WriteParameters(dir, "YYYNYY", list, ".\\",
                                {".\\GENA\\", ".\\GENB\\"});
  sorter::TitleFilterOptions options;
  options.ampersand_to_and = true;
  options.tilde_to_comma = true;
  options.remove_duplicate_spaces = true;
  options.filter_characters = list + std::string(11, ' ');

  TmuxSession session(dir.path(), BinDir() + "/ORDL");
  ASSERT_TRUE(session.WaitFor("Press any key to continue"))
      << session.Capture();
  session.SendKeys({"Space"});
  ASSERT_TRUE(session.WaitFor("ORDL 1.60 - Ordelle for Meal-Master"))
      << session.Capture();
  session.SendKeys({"F5"});
  ASSERT_TRUE(session.WaitFor("out the following characters"))
      << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("ORDL has been active for", 60))
      << session.Capture();
  EXPECT_EQ(session.WaitForExit(), 0);

  const std::string screen = session.Capture();
  EXPECT_NE(screen.find("\nA sorted list of recipes have been saved in: "
                        "TITLES.TXT\n\nYour database(s) have been sorted and "
                        "filtered.\n"),
            std::string::npos)
      << screen;

  // Each database: re-sorted with its filtered titles, the old index kept.
  std::map<std::string, std::vector<std::string>> new_records;
  size_t listed = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string& old_index = old_indexes[name];
    const std::string new_index = dir.Read(name + "/INDEX.MME");
    EXPECT_EQ(new_index, ExpectedIndex(old_index, options));
    EXPECT_EQ(dir.Read(name + "/INDEXOLD.DL0"), old_index);
    EXPECT_FALSE(dir.Exists(name + "/INDEX.NEW"));
    new_records[".\\" + name + "\\"] = Records(new_index);
    for (const std::string& record : Records(new_index)) {
      listed += !mmdb::IsFlaggedForDeletion(AsRecord(record));
    }
    --listed;  // the header record is no recipe
  }

  // TITLES.TXT: every recipe not flagged, in title order, each line
  // naming its recipe by its new number in its database.
  const std::vector<std::string> lines =
      testing_support::CrLfLines(dir.Read("TITLES.TXT"));
  ASSERT_EQ(lines.size(), 3 + listed);
  EXPECT_EQ(lines[0], "Title" + std::string(56, ' ') + "Number Database");
  std::string previous_key;
  for (size_t i = 3; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    SCOPED_TRACE(line);
    ASSERT_GT(line.size(), 68u);
    const std::string title = line.substr(0, 60);
    const int number = Number(line.substr(61, 6));
    const auto database = new_records.find(line.substr(68));
    ASSERT_NE(database, new_records.end());
    ASSERT_LT(static_cast<size_t>(number), database->second.size());
    const mmdb::RecipeIndexRecord record = AsRecord(database->second[number]);
    EXPECT_EQ(UpperKey(mmdb::TitleText(record)).substr(0, 60), UpperKey(title));
    EXPECT_FALSE(mmdb::IsFlaggedForDeletion(record));
    EXPECT_LE(previous_key, UpperKey(title));
    previous_key = UpperKey(title);
  }
  EXPECT_FALSE(dir.Exists("TMP001.TXT"));
  EXPECT_FALSE(dir.Exists("TMP001.SRT"));
}

}  // namespace
