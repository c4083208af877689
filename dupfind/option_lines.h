// The lines that echo the four matching options at the head of DUPES.TXT
// and TITLES.TXT, each followed by an empty line except the last, and the
// column headings before the groups of DUPES.TXT and SIMILAR.TXT.
#ifndef DUPFIND_OPTION_LINES_H_
#define DUPFIND_OPTION_LINES_H_

#include "platform/dos_file.h"

namespace dupfind {

void WriteOptionLines(platform::DosFile& report);

// What stands between a report's head and its first group: three empty
// lines and the column headings of the entry lines.
void WriteEntryHeadings(platform::DosFile& report);

}  // namespace dupfind

#endif  // DUPFIND_OPTION_LINES_H_
