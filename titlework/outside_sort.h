// The sort step ORDL and TWNL share: the work file TMP001.TXT handed to the
// QSORT program, the sorted lines read back from TMP001.SRT.
#ifndef TITLEWORK_OUTSIDE_SORT_H_
#define TITLEWORK_OUTSIDE_SORT_H_

namespace titlework {

inline constexpr char kWorkFile[] = "TMP001.TXT";
inline constexpr char kSortedWorkFile[] = "TMP001.SRT";

// The work files are removed if the program is interrupted from here on:
// called as TMP001.TXT is made.
void RemoveWorkFilesOnInterrupt();

// Shows the sorting lines, runs QSORT TMP001.TXT TMP001.SRT in the current
// directory and waits for it, deletes TMP001.TXT, shows the plain header.
// A stale sorted file is deleted first, so a sort that fails can never leave
// a later step reading an earlier sort; a failed sort ends the run through
// the error report.
void RunOutsideSort(long long count);

// The screen shown while the sort runs: the count on row 5 and the note on
// the sort program from row 17.
void ShowSortingScreen(long long count);

}  // namespace titlework

#endif  // TITLEWORK_OUTSIDE_SORT_H_
