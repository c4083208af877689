// The similar-titles report SIMILAR.TXT: the titles of the sorted work file
// reduced to their dish words, every pair of them scored, and the groups
// written in the layout of DUPES.TXT, each behind a line with its lowest
// score. Runs after the duplicate pass and the titles list, from the same
// sorted work file, so neither of their files changes.
#ifndef DUPFIND_SIMILAR_REPORT_H_
#define DUPFIND_SIMILAR_REPORT_H_

#include <cstdint>
#include <string>

namespace dupfind {

// Reads TMP001.SRT, writes SIMILAR.TXT in the output folder and leaves the
// number of groups and of their titles in the counts.
void FindSimilarTitles();

// "1 group", "3 groups": a count through FormatWithCommas and its thing,
// in the plural but for one.
std::string CountedText(int32_t n, const char* thing);

}  // namespace dupfind

#endif  // DUPFIND_SIMILAR_REPORT_H_
