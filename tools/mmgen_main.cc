// mmgen: writes synthetic recipe databases for trying out the suite.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mmgen_command.h"

// Help is tested before running because parsing may then have left the directory list empty.
// Errors go to stderr with exit code 1; the usage text goes to stdout with 0.
int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  tools::MmgenCommand command;
  std::string error;
  if (!tools::ParseMmgenArguments(arguments, &command, &error)) {
    std::fprintf(stderr, "mmgen: %s\n", error.c_str());
    return 1;
  }
  if (command.help) {
    std::fputs(tools::MmgenUsage().c_str(), stdout);
    return 0;
  }
  if (!tools::RunMmgen(command, &error)) {
    std::fprintf(stderr, "mmgen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
