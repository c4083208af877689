#include "dupfind/similar_titles.h"

#include <algorithm>

#include "mmdb/work_file_line.h"

namespace dupfind {
namespace {

// Equal but for the case of a to z, which the words do not keep.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20)) {
      return false;
    }
    // Only letters may differ in that bit.
    if (a[i] != b[i] && !((a[i] | 0x20) >= 'a' && (a[i] | 0x20) <= 'z')) {
      return false;
    }
  }
  return true;
}

}  // namespace

SimilarTitles::SimilarTitles(int32_t titles) {
  set_of_title_.reserve(static_cast<size_t>(std::max(titles, 0)));
}

void SimilarTitles::Take(std::string_view work_line) {
  // The title column is padded; the padding holds no word.
  const std::string_view title = mmdb::TitleWithoutPadding(work_line);
  // Copies of one title, in any case, stand together in the sorted file:
  // the words of the one before are taken again.
  const bool same =
      !set_of_title_.empty() &&
      (title == previous_title_ || SameLetters(title, previous_title_));
  if (!same) {
    previous_set_ = sets_.Add(reader_.Read(title));
    previous_title_.assign(title);
  }
  set_of_title_.push_back(previous_set_);
}

void SimilarTitles::EndTaking() {
  sets_.EndAdding();
  complete_ = true;
}

}  // namespace dupfind
