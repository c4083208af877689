// Inputs for the bounded random campaign (the gcc build's stand-in for
// libFuzzer): mostly valid files with a few of their bytes broken the way
// years of hand editing, crashes and other programs break them, some
// wholly random.
#ifndef RELIABILITY_BAD_INPUT_INPUTS_H_
#define RELIABILITY_BAD_INPUT_INPUTS_H_

#include <random>
#include <string>

namespace reliability {

using Random = std::mt19937_64;

std::string RandomIndex(Random& random);
std::string RandomCategoryFile(Random& random);
std::string RandomReplaceList(Random& random);
// The first byte picks the program (see ParameterFileCase).
std::string RandomParameterFile(Random& random);
std::string RandomColors(Random& random);
// The first byte picks ORDL or TWNL (see SortedFileCase).
std::string RandomSortedFile(Random& random);
std::string RandomKeyInput(Random& random);

}  // namespace reliability

#endif  // RELIABILITY_BAD_INPUT_INPUTS_H_
