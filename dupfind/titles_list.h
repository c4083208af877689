// TITLES.TXT: every gathered recipe in the order of its key, so titles the
// options make alike stand next to each other.
#ifndef DUPFIND_TITLES_LIST_H_
#define DUPFIND_TITLES_LIST_H_

namespace dupfind {

// Reads TMP001.SRT from its first line; the percentage on screen is of
// Counts().titles_gathered.
void WriteTitlesList();

}  // namespace dupfind

#endif  // DUPFIND_TITLES_LIST_H_
