/*
 * Runs the recipe programs on arbitrary input bytes and compares how they end, and what they leave
 * on disk, with expectations worked out from the same bytes. A case creates its scratch directory
 * first, since the files that follow have relative names, then sets up a usable database around
 * the one file under test and calls RunCase. CheckDatabaseKept gets the old index and a function
 * that judges a rewritten one, and reports through its last argument whether a rewrite took place.
 * Note collects outcomes and Add collects problems in one CaseResult; an empty problem is a pass,
 * and FuzzOne aborts on anything else.
 */
#include "reliability/bad_input_cases.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "mmdb/recipe_record.h"
#include "reliability/index_check.h"
#include "reliability/terminal_check.h"
#include "shell/state.h"
#include "sorter/title_filter.h"
#include "tests/support/program_run.h"
#include "tools/database_generator.h"
#include "tools/record_layout.h"

namespace reliability {
namespace {

using testing_support::kDelete;
using testing_support::kDown;
using testing_support::kEnter;

// Position of the low byte of the count. The high byte is at 1801, so the shortest file with a
// whole count has 1802 bytes.
constexpr size_t kCategoryCountOffset = 1800;
// Bytes per line of the list: 11 for one name, a comma, 11 for the other, a period, CR and LF make
// 26.
constexpr size_t kReplaceRecord = 26;
// The header is counted too: 130,000 bytes are 5000 records and within the limit, 130,026 bytes
// are one too many.
constexpr size_t kMostReplaceRecords = 5000;

const std::vector<std::string> kTable = {"Cakes",  "Main dish", "Soups",
                                         "Breads", "Desserts",  "Rx_none"};

// 3 + 12 = 15 characters, as wide as the blank filter line that SortedFileCase writes.
std::string OrdlFilterLine() { return "!#~" + std::string(12, ' '); }

// The filters as ORDL read them from its parameter file.
std::string CheckSortedAsRun(std::string_view before, std::string_view after) {
  // Supplies the third argument of CheckSorted, so that the check fits the two-argument pointer
  // the cases work with.
  return CheckSorted(before, after, sorter::ReadTitleFilterOptions());
}

// A small generated database in DB/ ; returns its index.
std::string GeneratedDatabase(int recipes) {
  tools::GeneratorOptions options;
  // With a fixed seed the options differ in the recipe count alone, so bytes that failed can be
  // run again on the same database.
  options.seed = 11;
  options.recipes = recipes;
  std::string error;
  std::filesystem::create_directories("DB");
  tools::GenerateDatabase("DB", options, &error);
  return ReadCurrent("DB/INDEX.MME");
}

std::string Unexpected(Program program, const CaseRun& run,
                       const std::string& expected) {
  return std::string(ProfileOf(program).program_code) + " ended " +
         OutcomeName(run.outcome) +
         (run.outcome == Outcome::kErrorReport
              ? " (code " + std::to_string(run.error_code) + ")"
              : "") +
         ", not " + expected + "; screen:\n" + run.screen;
}

bool Shows(const CaseRun& run, std::string_view text) {
  return run.screen.find(text) != std::string::npos;
}

void Add(std::string* problems, const std::string& problem) {
  // Checks return an empty string when they pass, so their result can be handed over untested.
  // Nothing may be appended for it, not even a line break, because an empty problem means success.
  if (problem.empty()) return;
  if (!problems->empty()) *problems += "\n";
  *problems += problem;
}

// The outcome names of a case that ran several programs, joined.
void Note(std::string* outcomes, Program program, const CaseRun& run) {
  if (!outcomes->empty()) *outcomes += ", ";
  *outcomes += std::string(ProfileOf(program).program_code) + " " +
               OutcomeName(run.outcome);
  if (run.outcome == Outcome::kErrorReport) {
    *outcomes += " " + std::to_string(run.error_code);
  }
}

// Each record from 2 on of `after` is a record of `before` with its title
// changed at most (what the re-sort copies, whichever records the sorted
// file named).
std::string CheckCopiedRecords(std::string_view before,
                               std::string_view after) {
  const std::vector<std::string_view> old_records = Records(before);
  const std::vector<std::string_view> new_records = Records(after);
  if (after.size() % tools::kRecordSize != 0) return "a partial record";
  // The tests for emptiness come first because element 0 of both lists is read right after them.
  if (new_records.empty() || old_records.empty() ||
      new_records[0] != old_records[0]) {
    return "record 1 is not the old record 1";
  }
  // n = 1 is record 2. Nothing demands that each old record turns up, or turns up once: a sorted
  // file that names a record twice or leaves one out still passes.
  for (size_t n = 1; n < new_records.size(); ++n) {
    bool found = false;
    for (std::string_view old_record : old_records) {
      found = found || old_record.substr(tools::kFirstSlotOffset) ==
                           new_records[n].substr(tools::kFirstSlotOffset);
    }
    if (!found) {
      return "record " + std::to_string(n + 1) + " is no record of the old";
    }
  }
  return "";
}

// The parameter file's paths stay inside the scratch directory whatever
// the bytes: no root, drive, parent or Linux separator survives.
std::string ConfinedParameterText(std::string_view bytes) {
  std::string text;
  size_t start = 0;
  // With `<=` the text after a final LF gets a pass of its own. For "A\n" the passes cover "A" and
  // "", the LF is put back once, and start then steps past the size and ends the loop.
  while (start <= bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string line(bytes.substr(start, end - start));
    std::string kept;
    for (char c : line) {
      if (c == ':' || c == '/') continue;
      // Looks at what was kept, not at the input, so dots that meet once a character is dropped
      // count as neighbours: ".:./x" becomes "._x", and "..." becomes "._.".
      if (c == '.' && !kept.empty() && kept.back() == '.') c = '_';
      kept += c;
    }
    const size_t first = kept.find_first_not_of(' ');
    if (first != std::string::npos) {
      const size_t after = kept.find_first_not_of('\\', first);
      kept.erase(first,
                 (after == std::string::npos ? kept.size() : after) - first);
    }
    text += kept;
    if (end < bytes.size()) text += '\n';
    start = end + 1;
  }
  return text;
}

}  // namespace

CaseResult IndexCase(std::string_view bytes) {
  testing_support::ScratchDirectory scratch;
  const std::string index(bytes);
  // The path screen refuses an empty index; the programs are never asked.
  const bool accepted = !index.empty();
  CaseResult result;
  // One program's run: its option lines, the text its last screen must show, and the check for a
  // rewritten index, null where no rewrite is demanded.
  struct Step {
    Program program;
    std::vector<std::string> options;
    const char* closing;
    std::string (*rewrite)(std::string_view, std::string_view);
  };
  const Step steps[] = {
      {Program::kRbrx,
       {"Y", "Y", "Y", "N", "Y", "Y", "Y", "Y"},
       "had their categories zapped",
       CheckCleaned},
      {Program::kOrdl,
       {"Y", "Y", "N", "Y", "Y", "Y", OrdlFilterLine()},
       "Your database(s) have been sorted and filtered.",
       CheckSortedAsRun},
      {Program::kTwnl,
       {"Y", "Y", "N", "N", "Y", "Y"},
       "are potential duplicates.",
       nullptr},
  };
  for (const Step& step : steps) {
    // Each program starts from the same index; without the removal it would find the files the
    // previous one left in DB.
    std::filesystem::remove_all("DB");
    WriteCurrent("DB/INDEX.MME", index);
    WriteCurrent("DB/CATFILE.MME", tools::MakeCategoryFile(kTable));
    WriteParameterFile(step.program,
                       ParameterFileText(step.options, ".\\", {"DB\\"}));
    const CaseRun run = RunCase(step.program);
    Note(&result.outcome, step.program, run);
    // For an empty index no particular ending is demanded, but the database check below still
    // runs.
    if (accepted &&
        (run.outcome != Outcome::kFinished || !Shows(run, step.closing))) {
      Add(&result.problem, Unexpected(step.program, run, "finished"));
      // A wrong ending is reported once, without the database check for this step; the next
      // program still gets its turn.
      continue;
    }
    bool rewritten = false;
    Add(&result.problem, CheckDatabaseKept("DB", BackupCodeOf(step.program),
                                           index, step.rewrite, &rewritten));
    if (accepted && step.rewrite && !rewritten) {
      Add(&result.problem, "a finished run left the index as it was");
    }
  }
  return result;
}

CaseResult CategoryFileCase(std::string_view bytes) {
  testing_support::ScratchDirectory scratch;
  const std::string index = GeneratedDatabase(25);
  WriteCurrent("DB/CATFILE.MME", bytes);
  WriteParameterFile(Program::kRbrx,
                     ParameterFileText({"N", "Y", "Y", "N", "Y", "Y", "Y", "Y"},
                                       ".\\", {"DB\\"}));
  const CaseRun run = RunCase(Program::kRbrx);
  CaseResult result;
  Note(&result.outcome, Program::kRbrx, run);
  // A table without its count field, or with more than 150 names, is
  // refused before any recipe is changed; any other table is used.
  int expected_code = 0;
  // The length is tested first because the other branch reads both bytes of the count. A file of
  // 1801 bytes holds half of it and expects code 62.
  if (bytes.size() < kCategoryCountOffset + 2) {
    expected_code = 62;
  } else {
    // Low byte first, and signed: 97 00 (hex) is 151 and expects code 63, while FF FF is -1, which
    // is not above 150, so the run is expected to finish.
    const auto count = static_cast<int16_t>(static_cast<uint16_t>(
        static_cast<unsigned char>(bytes[kCategoryCountOffset]) |
        static_cast<unsigned char>(bytes[kCategoryCountOffset + 1]) << 8));
    if (count > 150) expected_code = 63;
  }
  if (expected_code != 0 && (run.outcome != Outcome::kErrorReport ||
                             run.error_code != expected_code)) {
    Add(&result.problem,
        Unexpected(Program::kRbrx, run,
                   "the error report " + std::to_string(expected_code)));
  } else if (expected_code == 0 && (run.outcome != Outcome::kFinished ||
                                    !Shows(run, "categories zapped"))) {
    Add(&result.problem, Unexpected(Program::kRbrx, run, "finished"));
  }
  bool rewritten = false;
  Add(&result.problem,
      CheckDatabaseKept("DB", "RX", index, CheckCleaned, &rewritten));
  // Works in both directions: a refusal must leave the index alone, and an accepted table must
  // lead to a rewrite.
  if (rewritten != (expected_code == 0)) {
    Add(&result.problem, rewritten ? "a refused table changed the database"
                                   : "a finished run left the index as it was");
  }
  return result;
}

CaseResult ReplaceListCase(std::string_view bytes) {
  testing_support::ScratchDirectory scratch;
  // Record 1 is filled with the byte 1 and the recipes become records 2 to 4. Of their categories
  // Cakes is in kTable; Mystery and Unknown are not.
  std::string index(tools::kRecordSize, '\x01');
  const char* const kTitles[] = {"Odd Cake", "Strange Soup", "Plain Bread"};
  for (int n = 0; n < 3; ++n) {
    index += tools::MakeRecord(kTitles[n], {"Mystery", "Cakes", "Unknown"}, 0,
                               static_cast<uint32_t>(n + 1));
  }
  WriteCurrent("DB/INDEX.MME", index);
  WriteCurrent("DB/CATFILE.MME", tools::MakeCategoryFile(kTable));
  WriteCurrent("RBRX.REP", bytes);
  WriteParameterFile(Program::kRbrx,
                     ParameterFileText({"N", "Y", "N", "Y", "N", "N", "N", "N"},
                                       ".\\", {"DB\\"}));
  // The picker: the first table entry, a deletion, the letter S (which
  // also deletes), skip, then Esc switches it off.
  CaseKeys keys;
  keys.extra = {kDown, kEnter, kDelete, "s", kEnter};
  const CaseRun run = RunCase(Program::kRbrx, keys);
  CaseResult result;
  Note(&result.outcome, Program::kRbrx, run);

  // The header replaces record 1; a list of more than 5000 records, or
  // with a record whose column 24 is no period, stops the run.
  std::string list(bytes);
  // Padding gives at least one record. The header overwrites that one, so an empty or 10-byte list
  // is expected to finish.
  if (list.size() < kReplaceRecord) list.resize(kReplaceRecord);
  // The division drops a partial record at the end: 60 bytes are two records, and the last 8 bytes
  // are not judged.
  const size_t records = list.size() / kReplaceRecord;
  bool refused = records > kMostReplaceRecords;
  // Starts at the second record, since the header takes the place of the first. Offset 23 is
  // column 24, so r = 1 looks at byte 49.
  for (size_t r = 1; r < records && !refused; ++r) {
    refused = list[r * kReplaceRecord + 23] != '.';
  }
  const Outcome expected = refused ? Outcome::kStopped : Outcome::kFinished;
  if (run.outcome != expected) {
    Add(&result.problem,
        Unexpected(Program::kRbrx, run, OutcomeName(expected)));
  }
  bool rewritten = false;
  Add(&result.problem,
      CheckDatabaseKept("DB", "RX", index, CheckCleaned, &rewritten));
  // Unlike in CategoryFileCase, an accepted list that leaves the index unchanged is not reported.
  if (refused && rewritten) {
    Add(&result.problem, "a refused list changed the database");
  }
  const std::string after = ReadCurrent("RBRX.REP");
  // Tested whatever the outcome, so the header has to be in place even when a later record stopped
  // the run.
  if (after.compare(0, kReplaceRecord, "OLDCAT     ,NEWCAT     .\r\n") != 0) {
    Add(&result.problem, "RBRX.REP does not begin with its header");
  }
  return result;
}

CaseResult ParameterFileCase(std::string_view bytes) {
  testing_support::ScratchDirectory scratch;
  // Without a first byte there is no program to pick; this counts as a pass with its own outcome
  // name.
  if (bytes.empty()) return {"", "no input"};
  // The remainder turns any byte into one of three programs: 200 gives 2.
  const Program program =
      static_cast<Program>(static_cast<unsigned char>(bytes[0]) % 3);
  const std::string index = GeneratedDatabase(20);
  WriteParameterFile(program, ConfinedParameterText(bytes.substr(1)));
  CaseKeys keys;
  // A parameter file too short is replaced by the default one after a
  // key; the run then starts again from the title screen.
  keys.extra = {" ", testing_support::kF5, kEnter};
  const CaseRun run = RunCase(program, keys);
  CaseResult result;
  Note(&result.outcome, program, run);
  // Arbitrary options may lead to a normal end, an error report or a stop, so being stuck is the
  // one ending reported here.
  if (run.outcome == Outcome::kStuck) {
    Add(&result.problem, Unexpected(program, run, "an end"));
  }
  // Stays null for TWNL. For ORDL the filters come from the arbitrary bytes, so its check has to
  // read them and cannot assume fixed ones.
  std::string (*rewrite)(std::string_view, std::string_view) = nullptr;
  if (program == Program::kRbrx) rewrite = CheckCleaned;
  if (program == Program::kOrdl) rewrite = CheckSortedAsRun;
  bool rewritten = false;
  Add(&result.problem, CheckDatabaseKept("DB", BackupCodeOf(program), index,
                                         rewrite, &rewritten));
  return result;
}

CaseResult ColorsCase(std::string_view bytes) {
  testing_support::ScratchDirectory scratch;
  const std::string index = GeneratedDatabase(15);
  WriteCurrent("colors.mmf", bytes);
  WriteParameterFile(Program::kRbrx,
                     ParameterFileText({"Y", "Y", "Y", "N", "Y", "Y", "Y", "Y"},
                                       ".\\", {"DB\\"}));
  CaseResult result;
  CaseKeys keys;
  // The function adds to result by reference while RunCase is under way, so result has to outlive
  // the run.
  keys.at_each_wait = [&result] { Add(&result.problem, CheckPaintedScreen()); };
  const CaseRun run = RunCase(Program::kRbrx, keys);
  Note(&result.outcome, Program::kRbrx, run);
  // One more look after the run, for what was painted since the last wait.
  Add(&result.problem, CheckPaintedScreen());
  // No content of colors.mmf is an excuse for a failed run: whatever the bytes, it must finish.
  if (run.outcome != Outcome::kFinished || !Shows(run, "categories zapped")) {
    Add(&result.problem, Unexpected(Program::kRbrx, run, "finished"));
  }
  bool rewritten = false;
  Add(&result.problem,
      CheckDatabaseKept("DB", "RX", index, CheckCleaned, &rewritten));
  return result;
}

CaseResult SortedFileCase(std::string_view bytes) {
  testing_support::ScratchDirectory scratch;
  if (bytes.empty()) return {"", "no input"};
  // Even is ORDL, odd is TWNL; RandomSortedFile puts 0 or 1 here.
  const bool sorter = static_cast<unsigned char>(bytes[0]) % 2 == 0;
  const Program program = sorter ? Program::kOrdl : Program::kTwnl;
  const std::string index = GeneratedDatabase(12);
  WriteCurrent("FUZZ.SRT", bytes.substr(1));
  const std::string mode = "copy:" + scratch.path() + "/FUZZ.SRT";
  // The program runs in this process and sees its environment. The variable is removed after the
  // run, or later cases would be given this sorted file as well.
  setenv("MM_FAKE_QSORT", mode.c_str(), 1);
  WriteParameterFile(
      program,
      ParameterFileText(
          sorter ? std::vector<std::string>{"Y", "Y", "N", "N", "N", "N",
                                            std::string(15, ' ')}
                 : std::vector<std::string>{"Y", "Y", "N", "N", "Y", "Y"},
          ".\\", {"DB\\"}));
  const CaseRun run = RunCase(program);
  unsetenv("MM_FAKE_QSORT");
  CaseResult result;
  Note(&result.outcome, program, run);
  // The lines may name records that do not exist, so the error report is as good an ending as a
  // normal one.
  if (run.outcome != Outcome::kFinished &&
      run.outcome != Outcome::kErrorReport) {
    Add(&result.problem,
        Unexpected(program, run, "finished or the error report"));
  }
  bool rewritten = false;
  // CheckSorted would not fit here: the order of the records follows from the arbitrary bytes, not
  // from a sort.
  Add(&result.problem,
      CheckDatabaseKept("DB", BackupCodeOf(program), index,
                        sorter ? CheckCopiedRecords : nullptr, &rewritten));
  if (run.outcome == Outcome::kFinished && !sorter) {
    const std::string dupes = ReadCurrent("DUPES.TXT");
    // 29 is the length of the closing text with its CR LF. The size test must come first, because
    // size() - 29 is unsigned and would wrap for a shorter file, and compare would throw.
    if (dupes.size() < 29 ||
        dupes.compare(dupes.size() - 29, 29,
                      " potential duplicates found\r\n") != 0) {
      Add(&result.problem, "DUPES.TXT does not end in its count line");
    }
  }
  return result;
}

void FuzzOne(BadInputCase run_case, const uint8_t* data, size_t size) {
  const CaseResult result =
      run_case(std::string_view(reinterpret_cast<const char*>(data), size));
  if (result.problem.empty()) return;
  // Printed before the abort, which ends the process; libFuzzer takes the abort as a crash and
  // keeps the input.
  std::fprintf(stderr, "%s\n", result.problem.c_str());
  std::abort();
}

}  // namespace reliability
