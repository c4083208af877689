// The similar-titles report SIMILAR.TXT: the titles of the sorted work file
// reduced to their dish words, every pair of them scored, and the groups
// written in the layout of DUPES.TXT, each behind a line with its lowest
// score. Runs after the duplicate pass and the titles list, from the same
// sorted work file, so neither of their files changes.
#ifndef DUPFIND_SIMILAR_REPORT_H_
#define DUPFIND_SIMILAR_REPORT_H_

#include <cstdint>
#include <string>

#include "dupfind/similar_titles.h"

namespace dupfind {

// Writes SIMILAR.TXT in the output folder of the titles of TMP001.SRT,
// which `titles` holds already when a pass before took them (else they are
// read now), and leaves the number of groups and of their titles in the
// counts. `titles` is left empty.
void FindSimilarTitles(SimilarTitles* titles);

// "1 group", "3 groups": a count through FormatWithCommas and its thing,
// in the plural but for one.
std::string CountedText(int32_t n, const char* thing);

}  // namespace dupfind

#endif  // DUPFIND_SIMILAR_REPORT_H_
