// The index-file commands of the command line, for the programs' profiles.
#ifndef MMDB_INDEX_COMMANDS_H_
#define MMDB_INDEX_COMMANDS_H_

#include "shell/profile.h"

namespace mmdb {

extern const shell::IndexCommands kIndexCommands;

}  // namespace mmdb

#endif  // MMDB_INDEX_COMMANDS_H_
