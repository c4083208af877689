/*
 * Judges a rewritten index by cutting the old and the new one into fixed-size records and
 * comparing them, and reads and writes whole folders as maps of name to bytes. Both checks settle
 * the length first, so records can then be paired by position without running off the end. A check
 * stops at the first mismatch and returns it as text.
 */
#include "reliability/index_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "mmdb/recipe_record.h"
#include "platform/ascii.h"

namespace reliability {
namespace {

constexpr size_t kRecord = mmdb::kRecordSize;
// Offsets within a record, the end exclusive: bytes 61 to 120 are the ones a cleaning run may
// change.
constexpr size_t kSlotsBegin = 61;
constexpr size_t kSlotsEnd = 121;
constexpr size_t kTitleColumns = mmdb::kTitleWidth;

std::string CountMismatch(std::string_view before, std::string_view after) {
  // A trailing part of a record must be gone after the rewrite: 1300 bytes before call for 1268
  // after, two records of 634.
  const size_t expected = before.size() / kRecord * kRecord;
  if (after.size() == expected) return "";
  return "the new index has " + std::to_string(after.size()) + " bytes, not " +
         std::to_string(expected);
}

std::string UpperKey(std::string_view record) {
  std::string key = platform::AsciiUpper(record.substr(1, kTitleColumns));
  // The work file shows a title's line breaks as spaces, and sorts so.
  for (char& c : key) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return key;
}

}  // namespace

// The views point into the caller's text, which must outlive them.
std::vector<std::string_view> Records(std::string_view index) {
  std::vector<std::string_view> records;
  for (size_t at = 0; at + kRecord <= index.size(); at += kRecord) {
    records.push_back(index.substr(at, kRecord));
  }
  return records;
}

std::string CheckCleaned(std::string_view before, std::string_view after) {
  if (std::string wrong = CountMismatch(before, after); !wrong.empty()) {
    return wrong;
  }
  const std::vector<std::string_view> old_records = Records(before);
  const std::vector<std::string_view> new_records = Records(after);
  // Record 1 is compared whole, its slot bytes included; the loop below therefore starts at the
  // second record.
  if (!old_records.empty() && old_records[0] != new_records[0]) {
    return "record 1 changed";
  }
  for (size_t n = 1; n < old_records.size(); ++n) {
    const std::string_view a = old_records[n];
    const std::string_view b = new_records[n];
    if (a.substr(0, kSlotsBegin) != b.substr(0, kSlotsBegin) ||
        a.substr(kSlotsEnd) != b.substr(kSlotsEnd)) {
      return "record " + std::to_string(n + 1) +
             " changed outside its category slots";
    }
  }
  return "";
}

std::string CheckSorted(std::string_view before, std::string_view after,
                        const sorter::TitleFilterOptions& options) {
  if (std::string wrong = CountMismatch(before, after); !wrong.empty()) {
    return wrong;
  }
  const std::vector<std::string_view> old_records = Records(before);
  const std::vector<std::string_view> new_records = Records(after);
  if (old_records.empty()) return "";
  if (old_records[0] != new_records[0]) return "record 1 changed";

  // The expected records are the old ones put through the same title filter, so a title the filter
  // changes is not reported as a lost record.
  std::vector<std::string> expected;
  std::string filtered;
  mmdb::RecipeIndexRecord record;
  for (size_t n = 1; n < old_records.size(); ++n) {
    old_records[n].copy(record.bytes, kRecord);
    sorter::FilterTitle(mmdb::TitleText(record), options, &filtered);
    mmdb::SetTitleText(record, filtered);
    expected.emplace_back(record.bytes, kRecord);
  }
  std::vector<std::string> found(new_records.begin() + 1, new_records.end());
  // Order is tested before the sort below destroys it. found[0] is record 2 of the index, hence
  // the n + 1 and n + 2 in the message. Equal keys may stand in either order.
  for (size_t n = 1; n < found.size(); ++n) {
    if (UpperKey(found[n]) < UpperKey(found[n - 1])) {
      return "records " + std::to_string(n + 1) + " and " +
             std::to_string(n + 2) + " are out of title order";
    }
  }
  // Sorting both lists makes the comparison independent of position but not of number: a record
  // dropped or doubled still shows.
  std::sort(expected.begin(), expected.end());
  std::sort(found.begin(), found.end());
  if (expected != found) {
    return "the records are not those of the old index, once each";
  }
  return "";
}

std::map<std::string, std::string> ReadFolder(const std::string& folder) {
  std::map<std::string, std::string> files;
  std::error_code error;
  // A folder that cannot be opened gives an empty map, not an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    files[entry.path().filename().string()] = bytes.str();
  }
  return files;
}

void WriteFolder(const std::string& folder,
                 const std::map<std::string, std::string>& files) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (const auto& [name, bytes] : files) {
    std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

void CopyFolder(const std::string& from, const std::string& to) {
  // The source is in memory before the target is removed.
  WriteFolder(to, ReadFolder(from));
}

}  // namespace reliability
