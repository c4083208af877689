// TWNL's --similar[=SCORE]: whether a run also writes the similar-titles
// report, and the lowest score it reports. Read from the command line once
// and kept for the whole process, so a restart after a parameter-file
// recovery still writes it.
#ifndef DUPFIND_SIMILAR_OPTION_H_
#define DUPFIND_SIMILAR_OPTION_H_

#include <string>
#include <string_view>

namespace dupfind {

// Measured on generated titles and their variants (bench/RESULTS.md): 85
// to 95 find the same pairs there; 95 also keeps apart the long titles
// one word apart (nine words and one more score 90), and admits one slip
// (98) but not two (88).
inline constexpr int kDefaultSimilarScore = 95;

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
