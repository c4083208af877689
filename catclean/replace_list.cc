/*
 * Keeps the learned category replacements, in memory and in RBRX.REP, as numbered records of an
 * old and a new name. LoadReplaceList must come first: it reads the file and builds the index by
 * old name. LearnPair then adds to file, arrays and index together, and the lookup functions
 * answer from the index alone. Record numbers are the same in the file and in the arrays, and
 * record 1 is the header, so replacements start at 2. A file that is too long or malformed ends
 * the program.
 */
#include "catclean/replace_list.h"

#include <algorithm>
#include <cstring>

#include "platform/screen.h"
#include "shell/furniture.h"
#include "platform/picture.h"
#include "shell/program_end.h"
#include "shell/run_frame.h"

namespace catclean {
namespace {

constexpr int kPeriodColumn = 23;  // byte offset within a record

// The columns in this text count from 1, so the period at byte offset 23 is column 24.
constexpr std::string_view kCorruptedMessage[] = {
    "The RBRX.REP file is corrupted. If you've editted it please be sure that",
    "no added spaces or odd characters have been added. Ensure that the , and "
    ".",
    "characters are in the proper positions. The record format is:",
    "",
    "Cols 01-11 - Old Category Name",
    "Col  12    - delimitting comma",
    "Cols 13-23 - New Category Name",
    "Col  24    - delimitting period",
    "Cols 25-26 - carriage return/line feed (not seen in ascii editors).",
    "",
    "Otherwise, the only alternative is to delete the RBRX.REP file and "
    "re-run RBRX.",
    "",
};

// Fills all 26 bytes of a record. The blanks go in first, so a short name ends up padded: OLDCAT
// becomes six letters and five spaces, with the comma at offset 11. Names longer than 11
// characters are cut.
void FillRecord(std::string_view old_name, std::string_view new_name,
                char* record) {
  std::memset(record, ' ', kReplaceRecordSize);
  std::memcpy(record, old_name.data(), std::min<size_t>(old_name.size(), 11));
  record[11] = ',';
  std::memcpy(record + 12, new_name.data(),
              std::min<size_t>(new_name.size(), 11));
  record[kPeriodColumn] = '.';
  record[24] = '\r';
  record[25] = '\n';
}

// Both stops come before any database is touched; what was written to the
// list file so far (its header) is kept.
[[noreturn]] void StopWithMessage(const std::string_view* lines, int count) {
  TheReplaceList().file.Close();
  shell::MarkRunFailed();
  shell::PlainHeader();
  for (int i = 0; i < count; ++i) platform::PrintLine(lines[i]);
  shell::ElapsedTimeExit();
}

// Loading part of a longer list would let the next learned pair overwrite
// one that is kept in the file, so such a list is refused whole.
[[noreturn]] void StopForTooManyRecords(int records) {
  const std::string counted = "The RBRX.REP file holds " +
                              platform::FormatWithCommas(records) +
                              " records. Rubrix can keep at most 5,000:";
  // The first line is a view into `counted`, which stays alive while the message is printed
  // because StopWithMessage does not return.
  const std::string_view lines[] = {
      counted,
      "the header line and 4,999 replacements.",
      "",
      "Please remove the replacements you no longer need from RBRX.REP with",
      "an ascii editor, or delete the RBRX.REP file, and re-run RBRX.",
      "",
  };
  StopWithMessage(lines, static_cast<int>(std::size(lines)));
}

}  // namespace

ReplaceList& TheReplaceList() {
  static ReplaceList list;
  return list;
}

void LoadReplaceList() {
  ReplaceList& list = TheReplaceList();
  platform::DosFile& file = list.file;
  if (!file.Open(kReplaceFileName, platform::OpenMode::kReadWrite)) return;
  char record[kReplaceRecordSize];
  // The header is written at every load, so even an empty file holds one record by the time its
  // length is taken.
  FillRecord("OLDCAT", "NEWCAT", record);
  if (!file.WriteAt(0, record, kReplaceRecordSize)) return;

  // A trailing partial record is not read; the first learned pair
  // overwrites it.
  const int64_t records = file.Length() / kReplaceRecordSize;
  // This must come before the loop, which uses the record number as an index into the name arrays.
  if (records > kMaxReplaceRecords) {
    StopForTooManyRecords(static_cast<int>(records));
  }
  // The header is included: three learned pairs make four records, replace_count is 4 and the next
  // pair goes to record 5.
  list.replace_count = static_cast<int>(records);
  for (int r = 1; r <= list.replace_count; ++r) {
    if (!file.ReadAt(int64_t{r - 1} * kReplaceRecordSize, record,
                     kReplaceRecordSize)) {
      return;
    }
    list.old_names[r].assign(record, 11);
    list.new_names[r].assign(record + 12, 11);
    // The period stands behind both names, so a record shifted by an added or missing character
    // normally has something else at this place.
    if (record[kPeriodColumn] != '.') {
      StopWithMessage(kCorruptedMessage,
                      static_cast<int>(std::size(kCorruptedMessage)));
    }
  }
  list.next_replace_record = list.replace_count + 1;
  IndexReplacePairs();
}

// Appends one pair at the end of the file and makes it available to lookups at once, without
// rebuilding the index.
void LearnPair(std::string_view old_name, std::string_view new_name) {
  ReplaceList& list = TheReplaceList();
  // A full list still lets the answer into the recipe; it is only not
  // remembered.
  if (list.next_replace_record > kMaxReplaceRecords) return;
  char record[kReplaceRecordSize];
  FillRecord(old_name, new_name, record);
  const int r = list.next_replace_record;
  list.file.WriteAt(int64_t{r - 1} * kReplaceRecordSize, record,
                    kReplaceRecordSize);
  // Learned pairs must survive a run that ends in the error report.
  list.file.Sync();
  // The names are taken from the finished record, not from the arguments, so they have the same
  // padded 11 characters as names loaded from the file and match the same keys.
  list.old_names[r].assign(record, 11);
  list.new_names[r].assign(record + 12, 11);
  // The new number is higher than those already in the list, which keeps each list ascending as
  // NextReplacePair needs it.
  list.pairs_by_old_name[list.old_names[r]].push_back(r);
  ++list.index_generation;
  ++list.replace_count;
  ++list.next_replace_record;
}

void CloseReplaceList() { TheReplaceList().file.Close(); }

// Starts at record 2, or the header's OLDCAT would act as a replacement. Going upwards leaves the
// numbers under each name in ascending order.
void IndexReplacePairs() {
  ReplaceList& list = TheReplaceList();
  list.pairs_by_old_name.clear();
  for (int r = 2; r <= list.replace_count; ++r) {
    list.pairs_by_old_name[list.old_names[r]].push_back(r);
  }
  ++list.index_generation;
}

// The name must have the stored form, padded to 11 characters. The result points into the index
// and must not be kept across IndexReplacePairs, which clears it.
const std::vector<int>* ReplacePairsOf(const std::string& old_name) {
  const ReplaceList& list = TheReplaceList();
  auto found = list.pairs_by_old_name.find(old_name);
  return found == list.pairs_by_old_name.end() ? nullptr : &found->second;
}

// Finds the lowest record number from first to last, both included; 0 means none, as no pair has
// that number. With records 2, 5 and 9, the range 3 to 8 gives 5 and the range 6 to 8 gives 0.
int NextReplacePair(const std::vector<int>* records, int first, int last) {
  if (records == nullptr) return 0;
  auto r = std::lower_bound(records->begin(), records->end(), first);
  return r != records->end() && *r <= last ? *r : 0;
}

// Looks the name up on each call; a caller with several ranges for one name can fetch the list
// once through ReplacePairsOf and use the other form.
int NextReplacePair(const std::string& old_name, int first, int last) {
  return NextReplacePair(ReplacePairsOf(old_name), first, last);
}

}  // namespace catclean
