// When two neighbouring lines of the sorted work file count as potential
// duplicates: equal keys, or, when subset matches are asked for, the key of
// one line found anywhere in the other line.
#ifndef DUPFIND_DUPLICATE_RULE_H_
#define DUPFIND_DUPLICATE_RULE_H_

#include <string_view>

namespace dupfind {

// `head` is the first line of the group being formed, `next` the line just
// read; both are whole work-file lines (key in columns 1 to 60).
// `subset_matches` is the IncludeSubsetMatches option.
bool IsPotentialDuplicate(std::string_view head, std::string_view next,
                          bool subset_matches);

}  // namespace dupfind

#endif  // DUPFIND_DUPLICATE_RULE_H_
