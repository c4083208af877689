// TITLES.TXT in the OutputPath: the titles of all listed databases in
// title order, each with its recipe number and its database.
#ifndef SORTER_TITLES_LIST_H_
#define SORTER_TITLES_LIST_H_

namespace sorter {

// Builds and sorts the list work file, then writes the list from it.
void WriteSortedTitlesList();

}  // namespace sorter

#endif  // SORTER_TITLES_LIST_H_
