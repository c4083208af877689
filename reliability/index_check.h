// What a rewritten INDEX.MME must be, compared with the index it was made
// from. Each check gives back an empty text when the promise holds, else
// what is wrong, for the campaign to print.
#ifndef RELIABILITY_INDEX_CHECK_H_
#define RELIABILITY_INDEX_CHECK_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sorter/title_filter.h"

namespace reliability {

// The whole 634-byte records of an index (a trailing part is no record).
std::vector<std::string_view> Records(std::string_view index);

// RBRX's rewrite: as many records, record 1 unchanged, and every byte
// outside the five category slots of each record unchanged.
std::string CheckCleaned(std::string_view before, std::string_view after);

// ORDL's rewrite: as many records, record 1 unchanged, the same records as
// before once each (each title cleaned by the filters), in ascending order
// of the upper-case title.
std::string CheckSorted(std::string_view before, std::string_view after,
                        const sorter::TitleFilterOptions& options);

// The files of a folder by name (sub-folders left out).
std::map<std::string, std::string> ReadFolder(const std::string& folder);

// Puts exactly these files into the folder, removing any others.
void WriteFolder(const std::string& folder,
                 const std::map<std::string, std::string>& files);

// Copies one folder's files into another, which is emptied first.
void CopyFolder(const std::string& from, const std::string& to);

}  // namespace reliability

#endif  // RELIABILITY_INDEX_CHECK_H_
