// TITLES.TXT in the OutputPath: a program's heading lines, then one entry
// line per line of the sorted work file, in its order.
#ifndef TITLEWORK_TITLES_LIST_H_
#define TITLEWORK_TITLES_LIST_H_

#include <cstdint>
#include <string_view>

#include "platform/dos_file.h"

namespace titlework {

// The help page of the option that keeps the list, the same in both
// programs that write one: "\x01" switches the highlight, "\x02" stands for
// the OutputPath.
inline constexpr std::string_view kSortedListHelp[] = {
    "   This option determines whether or not a sorted list of your recipe",
    "   titles will be saved to disk. If Y is specified,then a report will",
    "   be saved in "
    "\x01"
    "\x02"
    "TITLES.TXT"
    "\x01"
    ".",
    "",
    "   Set this to N if you do not want to retain a sorted list of recipe "
    "titles.",
};

using ListHeadWriter = void (*)(platform::DosFile& list);

// Shows the saving screen; `total` is the number of gathered titles the
// percentage refers to.
void WriteSortedTitles(ListHeadWriter write_head, int32_t total);

}  // namespace titlework

#endif  // TITLEWORK_TITLES_LIST_H_
