// TWNL's --similar[=SCORE]: whether a run also writes the similar-titles
// report, and the lowest score it reports. Read from the command line once
// and kept for the whole process, so a restart after a parameter-file
// recovery still writes it.
#ifndef DUPFIND_SIMILAR_OPTION_H_
#define DUPFIND_SIMILAR_OPTION_H_

#include <string>
#include <string_view>

namespace dupfind {

// Measured on generated titles and their variants (bench/RESULTS.md): 90
// takes every form of one dish the word rules make equal, with up to five
// slips, and leaves apart titles that differ in a dish or ingredient word
// unless they have ten words or more.
inline constexpr int kDefaultSimilarScore = 90;

struct SimilarOption {
  bool on = false;
  int threshold = kDefaultSimilarScore;
};

SimilarOption& TheSimilarOption();

// The command-line hook of TWNL's profile: true when `name` is --similar,
// with its value (nullptr when none) taken, or what is wrong with the value
// in *complaint.
bool TakeSimilarOption(std::string_view name, const std::string_view* value,
                       std::string* complaint);

}  // namespace dupfind

#endif  // DUPFIND_SIMILAR_OPTION_H_
