// The lines that echo the four matching options at the head of DUPES.TXT
// and TITLES.TXT, each followed by an empty line except the last.
#ifndef DUPFIND_OPTION_LINES_H_
#define DUPFIND_OPTION_LINES_H_

#include "platform/dos_file.h"

namespace dupfind {

void WriteOptionLines(platform::DosFile& report);

}  // namespace dupfind

#endif  // DUPFIND_OPTION_LINES_H_
