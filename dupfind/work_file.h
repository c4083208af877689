// The first step of a TWNL run: the title of every recipe of every listed
// database, behind its comparison key, gathered into TMP001.TXT and sorted
// by QSORT into TMP001.SRT.
#ifndef DUPFIND_WORK_FILE_H_
#define DUPFIND_WORK_FILE_H_

namespace dupfind {

// Adds the gathered titles to Counts().titles_gathered. On return
// TMP001.SRT holds the sorted lines and TMP001.TXT is gone.
void BuildWorkFile();

}  // namespace dupfind

#endif  // DUPFIND_WORK_FILE_H_
