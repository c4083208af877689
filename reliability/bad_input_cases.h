// The bad-input campaign's cases: each puts arbitrary bytes where a reader
// of the suite takes its input, runs the whole program in-process in a
// fresh scratch directory, and checks the outcome against what the
// programs promise for any input: they end (normally, in the error report
// or with an orderly stop), and every database is kept or completely
// rewritten with its old index in backup slot 0. The random campaign and
// the libFuzzer targets share them.
#ifndef RELIABILITY_BAD_INPUT_CASES_H_
#define RELIABILITY_BAD_INPUT_CASES_H_

#include <string>
#include <string_view>

#include "reliability/program_case.h"

namespace reliability {

struct CaseResult {
  std::string problem;  // empty when the promise held
  std::string outcome;  // for the campaign's figures
};

using BadInputCase = CaseResult (*)(std::string_view bytes);

// INDEX.MME, through RBRX, ORDL and TWNL in turn.
CaseResult IndexCase(std::string_view bytes);
// CATFILE.MME, through RBRX.
CaseResult CategoryFileCase(std::string_view bytes);
// RBRX.REP, through RBRX with the picker answering.
CaseResult ReplaceListCase(std::string_view bytes);
// The first byte picks the program, the rest is its parameter file.
CaseResult ParameterFileCase(std::string_view bytes);
// colors.mmf, through a whole RBRX run, every screen sent to a terminal.
CaseResult ColorsCase(std::string_view bytes);
// The first byte picks ORDL or TWNL, the rest is what QSORT leaves as
// TMP001.SRT.
CaseResult SortedFileCase(std::string_view bytes);
// Terminal input, through the key decoder: the first bytes pick how it is
// cut into reads and how time passes between them.
CaseResult KeyDecoderCase(std::string_view bytes);

// For the libFuzzer targets: runs the case and aborts, naming the
// problem, when the promise did not hold.
void FuzzOne(BadInputCase run_case, const uint8_t* data, size_t size);

}  // namespace reliability

#endif  // RELIABILITY_BAD_INPUT_CASES_H_
