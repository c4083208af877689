// The mmgen command line: parsing it, and writing the databases it names.
#ifndef TOOLS_MMGEN_COMMAND_H_
#define TOOLS_MMGEN_COMMAND_H_

#include <string>
#include <vector>

#include "tools/database_generator.h"

namespace tools {

struct MmgenCommand {
  GeneratorOptions options;
  std::vector<std::string> directories;
  bool help = false;
};

std::string MmgenUsage();

// Parses the arguments after the program name. Returns false and sets
// *error for an unknown option, a missing or bad number, or no directory.
bool ParseMmgenArguments(const std::vector<std::string>& arguments,
                         MmgenCommand* command, std::string* error);

// Creates each directory (with its parents) and writes a database there;
// directory i gets seed + i so that the databases differ.
bool RunMmgen(const MmgenCommand& command, std::string* error);

}  // namespace tools

#endif  // TOOLS_MMGEN_COMMAND_H_
