// Writes synthetic recipe databases (INDEX.MME and CATFILE.MME) for testing
// and timing the suite's programs. The output depends only on the options,
// so a seed names a database.
#ifndef TOOLS_DATABASE_GENERATOR_H_
#define TOOLS_DATABASE_GENERATOR_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/record_layout.h"

namespace tools {

struct GeneratorOptions {
  uint32_t seed = 1;
  int recipes = 100;
  int categories = 40;  // table entries, 0..150
  int flagged_percent = 3;
  int duplicate_percent = 10;
  bool quirks = true;
};

// The largest database GenerateDatabase agrees to write (about 6 GB), a
// guard against a mistyped count filling the disk.
inline constexpr int kMaxRecipes = 10'000'000;

// Returns an empty text when the options are usable, else what is wrong.
std::string CheckOptions(const GeneratorOptions& options);

// Writes directory + "INDEX.MME" (record 1 a header + `recipes` recipe
// records) and "CATFILE.MME". The directory must exist; a separator is
// added when it does not end in one. Returns false (and sets *error) when
// the options are out of range or a file cannot be written.
bool GenerateDatabase(const std::string& directory,
                      const GeneratorOptions& options, std::string* error);

}  // namespace tools

#endif  // TOOLS_DATABASE_GENERATOR_H_
