// The program sections of RBRX's processing, named by the error report when
// a failure happens inside them.
#ifndef CATCLEAN_RBRX_SECTIONS_H_
#define CATCLEAN_RBRX_SECTIONS_H_

namespace catclean {

inline constexpr int kCleaningRunSection = 2700;
inline constexpr int kPickerSection = 2800;
inline constexpr int kPickerPreviousSection = 2900;
inline constexpr int kPickerNextSection = 3000;
inline constexpr int kPickerPageUpSection = 3100;
inline constexpr int kPickerPageDownSection = 3200;
inline constexpr int kNoCategoryListSection = 3300;

}  // namespace catclean

#endif  // CATCLEAN_RBRX_SECTIONS_H_
