// Chooses the title of each recipe in turn: fresh titles, repeats of recent
// titles of the same database, and titles from a pool that every generated
// database draws from in the same order, so that several databases made
// with different seeds still share some titles.
#ifndef TOOLS_TITLE_STREAM_H_
#define TOOLS_TITLE_STREAM_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tools/random_source.h"
#include "tools/title_maker.h"

namespace tools {

// One recipe in this many takes the next title of the shared pool.
inline constexpr int kSharedTitleSpacing = 50;

class TitleStream {
 public:
  // duplicate_percent 0 turns off all deliberate repeats, shared ones too.
  TitleStream(bool quirks, int recipes, int duplicate_percent,
              RandomSource* random);

  // The title of recipe `index` (0-based, called in ascending order).
  std::string Next(int index, RandomSource* random);

 private:
  void Remember(const std::string& title);

  TitleMaker maker_;
  int duplicate_percent_;
  int shared_offset_ = -1;  // recipes at this offset modulo the spacing
  size_t shared_used_ = 0;
  std::vector<std::string> shared_pool_;
  std::vector<std::string> recent_;  // ring of the latest titles
  size_t recent_next_ = 0;
};

}  // namespace tools

#endif  // TOOLS_TITLE_STREAM_H_
