#include "dupfind/similar_entries.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "mmdb/work_file_line.h"
#include "platform/dos_file.h"
#include "titlework/outside_sort.h"

namespace dupfind {
namespace {

// The entries go into blocks of this size: a growing string would copy
// what it holds each time it grew, and hold twice as much while it did.
constexpr int kBlockBits = 20;
constexpr size_t kBlock = size_t{1} << kBlockBits;

// An entry: the length of its title, the title, the number's columns and
// the length of those, then the folder's number. Parts are never longer
// than an entry line's columns.
constexpr size_t kLongestEntry = 1 + 60 + 1 + 7 + sizeof(uint32_t);

// The place of an entry the file did not hold: a line shorter than it is,
// made of nothing.
constexpr uint32_t kMissing = UINT32_MAX;

}  // namespace

void SimilarEntries::Keep(uint32_t k, std::string_view work_line) {
  mmdb::EntryParts parts = mmdb::EntryPartsOf(work_line);
  // Spaces where the title ends come back as the line is built.
  parts.title = mmdb::TitleWithoutPadding(work_line);
  const uint32_t folder = folders_.Number(parts.directory);
  if (blocks_.empty() || blocks_.back().size() + kLongestEntry > kBlock) {
    blocks_.emplace_back().reserve(kBlock);
  }
  std::string& block = blocks_.back();
  at_[k] = static_cast<uint32_t>((blocks_.size() - 1) << kBlockBits) |
           static_cast<uint32_t>(block.size());
  block.push_back(static_cast<char>(parts.title.size()));
  block.append(parts.title);
  block.push_back(static_cast<char>(parts.number.size()));
  block.append(parts.number);
  block.append(reinterpret_cast<const char*>(&folder), sizeof folder);
}

void SimilarEntries::Read(const SimilarGroups& groups) {
  constexpr uint32_t kNone = UINT32_MAX;
  // Where each title's entry goes; titles past the last grouped one have
  // none.
  uint32_t titles = 0;
  for (uint32_t t : groups.titles) titles = std::max(titles, t + 1);
  std::vector<uint32_t> entry_of_title(titles, kNone);
  for (uint32_t k = 0; k < groups.titles.size(); ++k) {
    entry_of_title[groups.titles[k]] = k;
  }
  at_.assign(groups.titles.size(), kMissing);
  if (titles == 0) return;
  platform::DosFile sorted;
  sorted.Open(titlework::kSortedWorkFile, platform::OpenMode::kInput);
  std::string_view line;
  for (uint32_t t = 0;
       t < titles && !sorted.AtEnd() && sorted.ReadLineView(&line); ++t) {
    if (entry_of_title[t] != kNone) Keep(entry_of_title[t], line);
  }
  sorted.Close();
}

void SimilarEntries::BuildLine(uint32_t k, std::string* line) const {
  if (at_[k] == kMissing) return mmdb::BuildEntryLine(mmdb::EntryParts{}, line);
  const char* entry =
      blocks_[at_[k] >> kBlockBits].data() + (at_[k] & (kBlock - 1));
  mmdb::EntryParts parts;
  parts.title = std::string_view(entry + 1, static_cast<uint8_t>(entry[0]));
  entry += 1 + parts.title.size();
  parts.number = std::string_view(entry + 1, static_cast<uint8_t>(entry[0]));
  entry += 1 + parts.number.size();
  uint32_t folder;
  std::memcpy(&folder, entry, sizeof folder);
  parts.directory = folders_.Word(folder);
  mmdb::BuildEntryLine(parts, line);
}

}  // namespace dupfind
