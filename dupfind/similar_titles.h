// The titles of the sorted work file as dish-word sets, taken line by line
// from whichever pass reads the file: the duplicate pass hands over each
// line as it reads it, so that one read of the file serves both reports.
#ifndef DUPFIND_SIMILAR_TITLES_H_
#define DUPFIND_SIMILAR_TITLES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dupfind/similar_sets.h"
#include "dupfind/similar_words.h"

namespace dupfind {

class SimilarTitles {
 public:
  // Room for `titles` lines: the count is known, so the array is made
  // once, not grown.
  explicit SimilarTitles(int32_t titles);

  // The next line of the work file.
  void Take(std::string_view work_line);
  // After the last line: the sets are complete.
  void EndTaking();
  bool complete() const { return complete_; }

  const WordSets& sets() const { return sets_; }
  // The set of each line's title, kNoSet for a title that names no dish.
  const std::vector<uint32_t>& set_of_title() const { return set_of_title_; }

 private:
  WordSets sets_;
  std::vector<uint32_t> set_of_title_;
  DishWordReader reader_;
  std::string previous_title_;
  uint32_t previous_set_ = kNoSet;
  bool complete_ = false;
};

}  // namespace dupfind

#endif  // DUPFIND_SIMILAR_TITLES_H_
