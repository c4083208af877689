// TITLES.TXT in the OutputPath: a program's heading lines, then one entry
// line per line of the sorted work file, in its order.
#ifndef MMDB_TITLES_LIST_H_
#define MMDB_TITLES_LIST_H_

#include <cstdint>

#include "platform/dos_file.h"

namespace mmdb {

using ListHeadWriter = void (*)(platform::DosFile& list);

// Shows the saving screen; `total` is the number of gathered titles the
// percentage refers to.
void WriteSortedTitles(ListHeadWriter write_head, int32_t total);

}  // namespace mmdb

#endif  // MMDB_TITLES_LIST_H_
