// The duplicate pass: one read of the sorted work file from top to bottom,
// grouping neighbouring lines that are potential duplicates of the group's
// first line, each group written to DUPES.TXT as soon as it is known.
#ifndef DUPFIND_FIND_DUPLICATES_H_
#define DUPFIND_FIND_DUPLICATES_H_

#include "dupfind/similar_titles.h"

namespace dupfind {

// Reads TMP001.SRT and Counts().titles_gathered; leaves titles_read and
// duplicates_found in Counts() for the summary.
void FindDuplicates();
// The same, `similar` taking every line as it is read, for the
// similar-titles report.
void FindDuplicates(SimilarTitles* similar);

}  // namespace dupfind

#endif  // DUPFIND_FIND_DUPLICATES_H_
