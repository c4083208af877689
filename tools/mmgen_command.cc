/*
 * Turns the argument list into an MmgenCommand and then carries it out. Number options are looked
 * up in one table, which supplies the limits for ParseNumber, and Store puts the accepted value
 * into the options. Running the command makes each directory in turn and hands it to
 * GenerateDatabase with its own seed, stopping at the first failure; databases finished before
 * that stay on disk.
 */
#include "tools/mmgen_command.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace tools {
namespace {

// The whole text must be a number: "12x" fails because parsing stops at the "x", and "+5" or a
// leading space fails at once. *value may already be changed when the range test fails.
bool ParseNumber(const std::string& text, int64_t low, int64_t high,
                 int64_t* value) {
  const char* end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, *value);
  return failure == std::errc() && stop == end && !text.empty() &&
         *value >= low && *value <= high;
}

struct NumberOption {
  const char* name;
  int64_t low;
  int64_t high;
};

// These limits match those in CheckOptions, so a bad number is refused before a directory is
// created.
constexpr NumberOption kNumberOptions[] = {
    {"--seed", 0, UINT32_MAX},       {"--recipes", 0, kMaxRecipes},
    {"--categories", 0, 150},        {"--flagged-percent", 0, 100},
    {"--duplicate-percent", 0, 100},
};

// The range test has already run, so the casts lose nothing. A name without a line here is
// ignored, so a new table row needs one too.
void Store(const std::string& name, int64_t value, GeneratorOptions* options) {
  if (name == "--seed") options->seed = static_cast<uint32_t>(value);
  if (name == "--recipes") options->recipes = static_cast<int>(value);
  if (name == "--categories") options->categories = static_cast<int>(value);
  if (name == "--flagged-percent") {
    options->flagged_percent = static_cast<int>(value);
  }
  if (name == "--duplicate-percent") {
    options->duplicate_percent = static_cast<int>(value);
  }
}

const NumberOption* FindNumberOption(const std::string& name) {
  for (const NumberOption& option : kNumberOptions) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

}  // namespace

// Limits and defaults are typed out in this text and must be kept in step with the table and
// GeneratorOptions.
std::string MmgenUsage() {
  return "usage: mmgen [--seed N] [--recipes N] [--categories N]\n"
         "             [--flagged-percent N] [--duplicate-percent N]\n"
         "             [--no-quirks] DIRECTORY...\n"
         "Writes a synthetic recipe database (INDEX.MME and CATFILE.MME)\n"
         "into each DIRECTORY, creating it when needed.\n"
         "  --seed N               first seed, 0 to 4294967295 (default 1);\n"
         "                         the next directories get N+1, N+2, ...\n"
         "  --recipes N            recipe records, 0 to 10000000 (100)\n"
         "  --categories N         category table entries, 0 to 150 (40)\n"
         "  --flagged-percent N    recipes flagged for deletion (3)\n"
         "  --duplicate-percent N  repeated titles; 0 for none (10)\n"
         "  --no-quirks            clean titles and categories only\n"
         "  --help                 show this text\n";
}

bool ParseMmgenArguments(const std::vector<std::string>& arguments,
                         MmgenCommand* command, std::string* error) {
  bool options_done = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string argument = arguments[i];
    // A lone "-" is not a directory here; it falls through and is reported as an unknown option.
    if (options_done || argument.empty() || argument[0] != '-') {
      command->directories.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_done = true;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      command->help = true;
      // Returns at once, so help needs no directory and later arguments go unchecked, but an error
      // in an earlier argument still wins.
      return true;
    }
    if (argument == "--no-quirks") {
      command->options.quirks = false;
      continue;
    }
    std::string value;
    bool has_value = false;
    // "--seed=7" splits into "--seed" and "7". With "--seed=" the value is empty but present, so
    // it is rejected instead of taking the next argument.
    if (const size_t equals = argument.find('='); equals != std::string::npos) {
      value = argument.substr(equals + 1);
      argument.resize(equals);
      has_value = true;
    }
    const NumberOption* option = FindNumberOption(argument);
    if (option == nullptr) {
      *error = "unknown option " + arguments[i];
      return false;
    }
    if (!has_value) {
      if (i + 1 == arguments.size()) {
        *error = argument + " needs a number";
        return false;
      }
      // Moves past the value so that the loop does not also take it for a directory.
      value = arguments[++i];
    }
    int64_t number = 0;
    if (!ParseNumber(value, option->low, option->high, &number)) {
      *error = argument + " wants a number from " +
               std::to_string(option->low) + " to " +
               std::to_string(option->high) + ", not \"" + value + "\"";
      return false;
    }
    Store(argument, number, &command->options);
  }
  if (command->directories.empty()) {
    *error = "no DIRECTORY given (see mmgen --help)";
    return false;
  }
  return true;
}

bool RunMmgen(const MmgenCommand& command, std::string* error) {
  // A copy, because only the seed varies; it is worked out from the command's seed each time.
  // Starting at 4294967295, the second directory gets 0.
  GeneratorOptions options = command.options;
  for (size_t i = 0; i < command.directories.size(); ++i) {
    const std::string& directory = command.directories[i];
    std::error_code failure;
    std::filesystem::create_directories(directory, failure);
    // A directory that already exists is no error, so the error code is tested and not the return
    // value.
    if (failure) {
      *error = "cannot create " + directory + ": " + failure.message();
      return false;
    }
    // Unsigned arithmetic: a seed near the top simply wraps.
    options.seed = command.options.seed + static_cast<uint32_t>(i);
    if (!GenerateDatabase(directory, options, error)) return false;
  }
  return true;
}

}  // namespace tools
