// The entry lines of the groups of SIMILAR.TXT, taken from the sorted work
// file in one pass. The titles of a group lie anywhere in the file
// ("Cookies, Chocolate Chip" sorts far from "Chocolate Chip Cookies"), and
// a read at each would cost more than reading the file once; each entry is
// kept short: its title without the padding, its number's columns and its
// database folder as a number.
#ifndef DUPFIND_SIMILAR_ENTRIES_H_
#define DUPFIND_SIMILAR_ENTRIES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "dupfind/similar_groups.h"
#include "dupfind/word_table.h"

namespace dupfind {

class SimilarEntries {
 public:
  // Reads TMP001.SRT and keeps the entry of each title of `groups`.
  void Read(const SimilarGroups& groups);

  // The entry line of groups.titles[k], as mmdb::BuildEntryLine makes it
  // of the title's work-file line.
  void BuildLine(uint32_t k, std::string* line) const;

 private:
  void Keep(uint32_t k, std::string_view work_line);

  std::vector<std::string> blocks_;  // the entries, one after the other
  std::vector<uint32_t> at_;         // entry k: block << kBlockBits | offset
  WordTable folders_;                // the columns after the number
};

}  // namespace dupfind

#endif  // DUPFIND_SIMILAR_ENTRIES_H_
