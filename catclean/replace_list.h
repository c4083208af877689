// The ReplaceList: the old-name to new-name pairs RBRX has learned, kept in
// RBRX.REP in the current directory. The file is a file of 26-byte records
// that reads as text, one pair a line: old name (11), ",", new name (11),
// ".", CR LF. Record 1 is a header and is never applied.
#ifndef CATCLEAN_REPLACE_LIST_H_
#define CATCLEAN_REPLACE_LIST_H_

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos_file.h"

namespace catclean {

inline constexpr int kReplaceRecordSize = 26;
// The header and 4,999 pairs.
inline constexpr int kMaxReplaceRecords = 5000;
inline constexpr std::string_view kReplaceFileName = "RBRX.REP";

struct ReplaceList {
  // 11-character names indexed by record number, 1 to kMaxReplaceRecords.
  std::string old_names[kMaxReplaceRecords + 1];
  std::string new_names[kMaxReplaceRecords + 1];
  int replace_count = 0;        // the rules apply records 2 to this
  int next_replace_record = 1;  // where the next learned pair goes
  platform::DosFile file;       // open from the load to the end of the run
  // The record numbers of the pairs (from record 2) under each old name,
  // ascending, so the rules find a slot's pairs without walking the list.
  std::unordered_map<std::string, std::vector<int>> pairs_by_old_name;
  // Counts every change of the index, so that what was looked up in it
  // can tell whether it still holds.
  int index_generation = 0;
};

ReplaceList& TheReplaceList();

// Opens (or creates) RBRX.REP, rewrites its header and reads every record.
// A damaged file, or one with more records than the list has room for,
// ends the program with a message saying what to do about it.
void LoadReplaceList();

// Appends the pair to the file at once and to the list in memory. Once the
// list is full nothing more is learned.
void LearnPair(std::string_view old_name, std::string_view new_name);

void CloseReplaceList();

// Rebuilds the index of the pairs from the names held in memory; the load
// and LearnPair keep it up to date by themselves.
void IndexReplacePairs();

// The record numbers of the pairs whose old name is `old_name`, ascending;
// nullptr when there is none. Valid until the index_generation changes.
const std::vector<int>* ReplacePairsOf(const std::string& old_name);

// The first of `records` from `first` to `last`, or 0 when there is none.
int NextReplacePair(const std::vector<int>* records, int first, int last);

// The first record from `first` to `last` whose old name is `old_name`, or
// 0 when there is none.
int NextReplacePair(const std::string& old_name, int first, int last);

}  // namespace catclean

#endif  // CATCLEAN_REPLACE_LIST_H_
