/*
 * Builds index images as strings by appending records from tools::MakeRecord, puts them in a
 * scratch directory, and cuts an image back into records so that a test can compare them singly.
 */
#include "tests/support/databases.h"

#include "tools/record_layout.h"

namespace testing_support {

std::string HeaderRecord() { return tools::MakeRecord("header", {}, 0, 7); }

std::string IndexImage(const std::string& header,
                       const std::vector<TestRecipe>& recipes,
                       uint32_t first_seed) {
  std::string index = header;
  uint32_t seed = first_seed;
  for (const TestRecipe& recipe : recipes) {
    index += tools::MakeRecord(recipe.title, recipe.categories, recipe.status,
                               seed++);
  }
  return index;
}

std::vector<std::string> IndexRecords(const std::string& image) {
  std::vector<std::string> records;
  // Tests the record's end, not its start: with 634-byte records, 1300 bytes give two, at 0 and
  // 634.
  for (size_t at = 0; at + tools::kRecordSize <= image.size();
       at += tools::kRecordSize) {
    records.push_back(image.substr(at, tools::kRecordSize));
  }
  return records;
}

std::string WriteIndex(const ScratchDirectory& dir, const std::string& folder,
                       const std::string& index) {
  dir.Write(folder.empty() ? "INDEX.MME" : folder + "/INDEX.MME", index);
  return index;
}

}  // namespace testing_support
