// The section numbers of ORDL's processing, which the error report names.
#ifndef SORTER_ORDL_SECTIONS_H_
#define SORTER_ORDL_SECTIONS_H_

namespace sorter {

inline constexpr int kListGatheringSection = 2600;
inline constexpr int kListSortingSection = 2700;
inline constexpr int kResortWorkFileSection = 2800;
inline constexpr int kResortSection = 2900;
inline constexpr int kTitlesListSection = 3000;

}  // namespace sorter

#endif  // SORTER_ORDL_SECTIONS_H_
