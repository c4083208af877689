// One line for each index file of a database: the live INDEX.MME, the
// backups of both programs, the placeholders and the INDEX.NEW that an
// interrupted run leaves, so a user can see what there is to go back to.
#ifndef MMDB_INDEX_LISTING_H_
#define MMDB_INDEX_LISTING_H_

#include <string>

namespace mmdb {

// `directory` is a DOS or a Linux path ending in a separator. Returns 0, or
// the DOS code of the failure that keeps the folder from being read.
int ListIndexFiles(const std::string& directory, std::string* text);

}  // namespace mmdb

#endif  // MMDB_INDEX_LISTING_H_
