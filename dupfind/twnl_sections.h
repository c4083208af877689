// The section numbers of TWNL's processing, which the error report names.
#ifndef DUPFIND_TWNL_SECTIONS_H_
#define DUPFIND_TWNL_SECTIONS_H_

namespace dupfind {

inline constexpr int kGatheringSection = 2700;
inline constexpr int kSortingSection = 2800;
inline constexpr int kTitlesListSection = 2900;
inline constexpr int kDuplicatePassSection = 3000;
inline constexpr int kSimilarTitlesSection = 3050;

}  // namespace dupfind

#endif  // DUPFIND_TWNL_SECTIONS_H_
