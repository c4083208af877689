// Recipes followed through a re-sort: each record of a test database gets
// its own number in bytes the programs carry unchanged, so the index after
// a run tells where every recipe came from, and so what the run changed.
#ifndef TESTS_PROGRAMS_INDEX_TAGS_H_
#define TESTS_PROGRAMS_INDEX_TAGS_H_

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/databases.h"
#include "tests/support/scratch_directory.h"
#include "tools/record_layout.h"

namespace batch_testing {

// Bytes of the filler that nothing reads, after the status word.
inline constexpr int kTagOffset = tools::kFillerOffset;

inline void TagRecords(const testing_support::ScratchDirectory& dir,
                       const std::string& database) {
  const std::string name = database + "/INDEX.MME";
  std::string index = dir.Read(name);
  for (int32_t n = 1; (n * tools::kRecordSize) <= int32_t(index.size()); ++n) {
    std::memcpy(&index[(n - 1) * tools::kRecordSize + kTagOffset], &n,
                sizeof n);
  }
  dir.Write(name, index);
}

inline int32_t TagOf(const std::string& record) {
  int32_t n = 0;
  std::memcpy(&n, record.data() + kTagOffset, sizeof n);
  return n;
}

// The title as the lists show it: its significant characters, line
// breaks as spaces, trailing blanks left out.
inline std::string ShownTitle(const std::string& record) {
  const int length =
      std::min<int>(static_cast<unsigned char>(record[0]), tools::kTitleWidth);
  std::string title = record.substr(1, length);
  std::replace(title.begin(), title.end(), '\r', ' ');
  std::replace(title.begin(), title.end(), '\n', ' ');
  title.erase(title.find_last_not_of(' ') + 1);
  return title;
}

struct TitleChange {
  std::string database;
  int32_t old_number;
  int32_t new_number;
  std::string old_title;  // as shown
  std::string new_title;
  auto operator<=>(const TitleChange&) const = default;
};

struct DatabaseMoves {
  int32_t recipes = 0;
  int32_t titles_changed = 0;
  int32_t recipes_moved = 0;
  bool operator==(const DatabaseMoves&) const = default;
};

struct ResortChanges {
  std::set<TitleChange> titles;
  std::map<std::string, DatabaseMoves> databases;  // by directory text
};

// What a re-sort did to the database `directory` (as listed): from its
// tagged index before the run and the index after it. A title changed
// when its stored text did, whatever it shows.
inline void AddResortChanges(const std::string& directory,
                             const std::string& before,
                             const std::string& after, ResortChanges* changes) {
  const std::vector<std::string> old_records =
      testing_support::IndexRecords(before);
  const std::vector<std::string> new_records =
      testing_support::IndexRecords(after);
  DatabaseMoves& moves = changes->databases[directory];
  moves.recipes = static_cast<int32_t>(new_records.size()) - 1;
  for (int32_t n = 2; n <= int32_t(new_records.size()); ++n) {
    const std::string& record = new_records[n - 1];
    const int32_t source = TagOf(record);
    const std::string& old_record = old_records.at(source - 1);
    if (source != n) ++moves.recipes_moved;
    const auto text = [](const std::string& r) {
      return r.substr(1, std::min<int>(static_cast<unsigned char>(r[0]),
                                       tools::kTitleWidth));
    };
    if (text(record) == text(old_record)) continue;
    ++moves.titles_changed;
    changes->titles.insert({directory, source - 1, n - 1,
                            ShownTitle(old_record), ShownTitle(record)});
  }
}

}  // namespace batch_testing

#endif  // TESTS_PROGRAMS_INDEX_TAGS_H_
