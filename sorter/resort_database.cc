#include "sorter/resort_database.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "mmdb/index_backup.h"
#include "mmdb/recipe_index.h"
#include "mmdb/recipe_record.h"
#include "mmdb/work_file_line.h"
#include "platform/dos_file.h"
#include "platform/failure.h"
#include "platform/picture.h"
#include "platform/screen.h"
#include "shell/backups_kept.h"
#include "shell/furniture.h"
#include "shell/progress_figures.h"
#include "shell/run_summary.h"
#include "shell/state.h"
#include "sorter/ordl_sections.h"
#include "sorter/resort_work_file.h"
#include "titlework/outside_sort.h"

namespace sorter {
namespace {

constexpr size_t kNumberColumn = 121;  // 1-based
constexpr size_t kTitleColumn = 61;
constexpr size_t kTitleColumns = 60;

void DrawResortScreen(const std::string& directory) {
  platform::ScopedFrame frame;
  const auto normal = shell::ColorPair::kNormal;
  shell::PrintAt(7, 10, "Sorting " + directory + "INDEX.MME", normal);
  shell::PrintAt(10, 10, "Old recipe number:", normal);
  shell::PrintAt(11, 10, "New recipe number:", normal);
  shell::PrintAt(12, 10, "                 :", normal);
  shell::DrawBox(9, 9, 13, 38, shell::BoxStyle::kDouble);
  shell::DrawBox(15, 1, 19, 80, shell::BoxStyle::kDouble);
}

// The numbers stand from column 29 inside the box, whose right edge is
// column 38. A number too wide for "##,###" keeps the picture's overflow
// form, "%158,391", so each is printed in the whole width left to it:
// blanks clear what a longer one left, and the edge is never overwritten.
// From 1,000,000 on the overflow form takes the blank before column 29 as
// well, so that no digit is lost.
constexpr int kFigureColumn = 29;
constexpr int kBoxRightColumn = 38;

// The figures of the recipe in hand: its numbers, and its title before and
// after the filters.
struct ProgressValues {
  int32_t source = 0;
  int32_t target = 0;
  int32_t gathered = 0;
  const mmdb::RecipeIndexRecord* record = nullptr;  // as read
  const char* new_title = nullptr;                  // 60 columns
  std::string text;
  shell::PercentFigure percent;
};

ProgressValues& Progress() {
  static ProgressValues values;
  return values;
}

void DrawProgress() {
  ProgressValues& p = Progress();
  const auto normal = shell::ColorPair::kNormal;
  PrintResortNumber(10, p.source - 1);
  PrintResortNumber(11, p.target - 1);
  shell::PrintAt(12, kFigureColumn,
                 shell::FormatPercent(
                     p.gathered == 0 ? 0 : (p.target - 1) * 100.0 / p.gathered,
                     &p.percent),
                 normal);
  p.text.assign(mmdb::TitleView(*p.record));
  p.text.resize(kTitleColumns, ' ');
  shell::PrintAt(16, 10, p.text, normal);
  shell::PrintAt(18, 10, std::string_view(p.new_title, kTitleColumns), normal);
}

// Columns 61-120 of the line, filled with spaces when the line is short.
void NewTitle(std::string_view sorted_line, char* title) {
  std::memset(title, ' ', kTitleColumns);
  if (sorted_line.size() >= kTitleColumn) {
    const std::string_view columns =
        sorted_line.substr(kTitleColumn - 1, kTitleColumns);
    std::memcpy(title, columns.data(), columns.size());
  }
}

// The work file shows a title's line breaks as spaces. When the line's title
// is the record's own filtered title shown that way, the filtered title
// itself goes into the record, so the re-sort changes no byte the filters
// leave alone; any other title is taken from the line as it stands.
void RestoreLineBreaks(const mmdb::RecipeIndexRecord& record,
                       const TitleFilterOptions& options, char* title,
                       std::string* filtered, std::string* shown) {
  // The filters never make a line break, so most records need no filtering
  // here.
  const std::string_view stored = mmdb::TitleView(record);
  // Two scans for one byte each are much quicker than one for either.
  if (std::memchr(stored.data(), '\r', stored.size()) == nullptr &&
      std::memchr(stored.data(), '\n', stored.size()) == nullptr) {
    return;
  }
  FilterTitle(stored, options, filtered);
  shown->clear();
  mmdb::AppendWorkFileColumn(*filtered, kTitleColumns, shown);
  if (*shown != std::string_view(title, kTitleColumns)) return;
  std::fill_n(title, kTitleColumns, ' ');
  std::copy_n(filtered->begin(), std::min(filtered->size(), kTitleColumns),
              title);
}

// The records of the next lines of the sorted file. The lines name the
// records in random order, and one read per record costs more than the
// copying; fetched a batch at a time in file order, records that lie close
// together come in one read. The larger the batch, the closer they lie, and
// the fewer times the old index is read through: a batch of 32,768 records
// takes 20 MiB, and a database of 100,000 recipes is read through three
// times and a bit.
constexpr size_t kBatchRecords = 32768;
constexpr int32_t kMostRecordsPerRead = 256;  // 158 KiB
constexpr int32_t kLargestGapRead = 12;       // records read and not used

struct RecordBatch {
  std::vector<int32_t> sources;  // in the order of the sorted file
  // Every line's title and record is written before it is read, so these
  // are never cleared: 22 MiB of zeros for each database, for nothing.
  std::unique_ptr<char[]> titles{new char[kBatchRecords * kTitleColumns]};
  std::unique_ptr<mmdb::RecipeIndexRecord[]> records{
      new mmdb::RecipeIndexRecord[kBatchRecords]};  // of the same lines
  std::vector<uint32_t> by_source;  // line indices in file order
  std::vector<uint64_t> keyed;      // record number, line index
  std::vector<uint64_t> spare;
  std::vector<uint32_t> counts = std::vector<uint32_t>(1 << 16);
  // A stretch of the file as read.
  std::unique_ptr<mmdb::RecipeIndexRecord[]> stretch{
      new mmdb::RecipeIndexRecord[kMostRecordsPerRead]};
  mmdb::RecipeIndexRecord last_record;  // as read
  std::string last_title;
};

char* TitleOf(RecordBatch& batch, size_t line) {
  return batch.titles.get() + line * kTitleColumns;
}

// The batch's lines in the order of their records in the file. Record
// numbers are below 2^31 and the lines few: two passes of a distribution
// by 16 bits of the number sort them several times quicker than comparing.
void OrderBySource(RecordBatch& batch) {
  const size_t count = batch.sources.size();
  batch.keyed.resize(count);
  batch.spare.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    batch.keyed[i] =
        static_cast<uint64_t>(batch.sources[i]) << 32 | uint64_t{i};
  }
  for (const int shift : {32, 48}) {
    std::fill(batch.counts.begin(), batch.counts.end(), 0);
    for (const uint64_t key : batch.keyed)
      ++batch.counts[key >> shift & 0xFFFF];
    uint32_t position = 0;
    for (uint32_t& c : batch.counts) position += std::exchange(c, position);
    for (const uint64_t key : batch.keyed) {
      batch.spare[batch.counts[key >> shift & 0xFFFF]++] = key;
    }
    batch.keyed.swap(batch.spare);
  }
  batch.by_source.resize(count);
  for (size_t i = 0; i < count; ++i) {
    batch.by_source[i] = static_cast<uint32_t>(batch.keyed[i]);
  }
}

// The records of a batch take 20 MiB, and each goes to a place of its own
// in them, seldom one in the cache. Asked for a few records ahead, the
// places come from memory while the records before them are copied,
// instead of each copy waiting for its own.
constexpr size_t kPrefetchDistance = 8;

void PrefetchForWriting(const mmdb::RecipeIndexRecord& record) {
  constexpr uintptr_t kLine = 64;
  const uintptr_t start = reinterpret_cast<uintptr_t>(record.bytes);
  const uintptr_t end = start + sizeof(record.bytes);
  for (uintptr_t at = start & ~(kLine - 1); at < end; at += kLine) {
    __builtin_prefetch(reinterpret_cast<const void*>(at), 1);
  }
}

void FetchRecords(platform::DosFile& old_index, RecordBatch& batch) {
  const size_t count = batch.sources.size();
  OrderBySource(batch);
  size_t i = 0;
  while (i < count) {
    const int32_t first = batch.sources[batch.by_source[i]];
    size_t j = i;
    while (j + 1 < count) {
      const int32_t next = batch.sources[batch.by_source[j + 1]];
      if (next - batch.sources[batch.by_source[j]] > kLargestGapRead ||
          next - first >= kMostRecordsPerRead) {
        break;
      }
      ++j;
    }
    const int32_t last = batch.sources[batch.by_source[j]];
    // The stretch comes into a buffer small enough to stay in the cache,
    // and each record wanted goes on from there to its line's place: the
    // kernel copies one piece far quicker than hundreds of little ones.
    mmdb::ReadRecords(old_index, first, last - first + 1, batch.stretch.get());
    for (size_t k = i; k <= j; ++k) {
      if (k + kPrefetchDistance <= j) {
        PrefetchForWriting(
            batch.records[batch.by_source[k + kPrefetchDistance]]);
      }
      const uint32_t line = batch.by_source[k];
      batch.records[line] = batch.stretch[batch.sources[line] - first];
    }
    i = j + 1;
  }
}

// Whether the record's title text is not what `title` (60 columns) makes
// of it.
bool TitleChanges(const mmdb::RecipeIndexRecord& record, const char* title) {
  size_t length = kTitleColumns;
  while (length > 0 && title[length - 1] == ' ') --length;
  const std::string_view old_title = mmdb::TitleView(record);
  return old_title.size() != length ||
         std::memcmp(old_title.data(), title, length) != 0;
}

// The copy of one database, where its changes are counted and shown.
struct CopyTarget {
  const std::string& directory;
  DatabaseChanges& changes;
  ChangePreview* preview;
};

// Counts the recipe's changes, before its new title goes in; a title that
// changes is shown in the preview when there is one.
void CountChanges(const mmdb::RecipeIndexRecord& record, const char* title,
                  int32_t source, int32_t target, CopyTarget& copy) {
  if (source != target) ++copy.changes.recipes_moved;
  if (!TitleChanges(record, title)) return;
  ++copy.changes.titles_changed;
  if (copy.preview == nullptr) return;
  std::string_view new_title(title, kTitleColumns);
  new_title = new_title.substr(0, new_title.find_last_not_of(' ') + 1);
  copy.preview->TitleChanged(copy.directory, mmdb::RecipeNumber(source),
                             mmdb::RecipeNumber(target),
                             mmdb::TitleView(record), new_title);
}

// Copies every record the sorted file names, in its order, into INDEX.NEW.
// A line that names no recipe of this index, or one already copied, cannot
// be used, and a sorted file that misses a recipe would lose it: either
// way the run ends through the error report before the index is replaced,
// with the records of the lines before it copied.
// False when the copy is not complete.
bool CopyRecords(platform::DosFile& sorted, platform::DosFile& old_index,
                 platform::DosFile& new_index, int32_t gathered,
                 const TitleFilterOptions& options, CopyTarget& copy) {
  const int32_t count = mmdb::RecordCount(old_index);
  copy.changes.recipes = std::max(count - 1, 0);
  std::string_view line;
  std::string filtered;
  std::string shown;
  RecordBatch batch;
  ProgressValues& progress = Progress();
  shell::ScopedProgress progress_area(DrawProgress);
  progress.gathered = gathered;
  std::vector<uint8_t> copied(count > 0 ? count + 1 : 1, 0);
  int32_t target = 2;
  bool bad_line = false;
  while (!bad_line && !sorted.AtEnd()) {
    batch.sources.clear();
    while (batch.sources.size() < kBatchRecords && !sorted.AtEnd()) {
      if (!sorted.ReadLineView(&line)) return false;
      const int32_t source = SourceRecordNumber(line);
      if (source < 2 || source > count || copied[source]) {
        bad_line = true;
        break;
      }
      copied[source] = 1;
      NewTitle(line, TitleOf(batch, batch.sources.size()));
      batch.sources.push_back(source);
    }
    FetchRecords(old_index, batch);
    const size_t lines = batch.sources.size();
    const int32_t first_target = target;
    for (size_t i = 0; i < lines; ++i, ++target) {
      mmdb::RecipeIndexRecord& record = batch.records[i];
      char* title = TitleOf(batch, i);
      RestoreLineBreaks(record, options, title, &filtered, &shown);
      // Drawn while the record still holds its present title; the record's
      // new title field is exactly the line's. The batch's last figures
      // may be drawn while the next batch is read: they are kept apart.
      if (i + 1 == lines) {
        batch.last_record = record;
        batch.last_title.assign(title, kTitleColumns);
        progress.record = &batch.last_record;
        progress.new_title = batch.last_title.data();
      } else {
        progress.record = &record;
        progress.new_title = title;
      }
      progress.source = batch.sources[i];
      progress.target = target;
      shell::ProgressStep(i + 1 == lines && !bad_line && sorted.AtEnd());
      CountChanges(record, title, batch.sources[i], target, copy);
      mmdb::SetTitleText(record, std::string_view(title, kTitleColumns));
    }
    // The batch is the next stretch of the new index, in its order.
    mmdb::WriteRecords(new_index, first_target, batch.records.get(),
                       static_cast<int32_t>(lines));
  }
  if (bad_line) {
    platform::ReportFailure(platform::kErrBadRecordNumber,
                            titlework::kSortedWorkFile,
                            "a line names no recipe left to copy");
    return false;
  }
  if (target < std::max(count, 1) + 1) {
    platform::ReportFailure(platform::kErrReadPastEnd,
                            titlework::kSortedWorkFile,
                            "fewer lines than the index has recipes");
    return false;
  }
  return true;
}

}  // namespace

void PrintResortNumber(int row, int32_t number) {
  static std::string text;
  platform::FormatCount("##,###", number, &text);
  const size_t cells = kBoxRightColumn - kFigureColumn;
  if (text.size() <= cells) text.insert(text.begin(), ' ');
  text.resize(cells + 1, ' ');
  shell::PrintAt(row, kFigureColumn - 1, text, shell::ColorPair::kNormal);
}

int32_t SourceRecordNumber(std::string_view sorted_line) {
  if (sorted_line.size() < kNumberColumn) return 0;
  int64_t value = 0;
  for (char c : sorted_line.substr(kNumberColumn - 1)) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > std::numeric_limits<int32_t>::max()) return 0;
  }
  return static_cast<int32_t>(value);
}

DatabaseChanges RewriteInSortedOrder(const std::string& directory,
                                     int32_t gathered,
                                     const TitleFilterOptions& options,
                                     ChangePreview* preview) {
  shell::ScopedSection section(kResortSection);
  const std::string chosen_name =
      shell::PrepareIndexBackup(directory, kOrdlBackupScreen);
  platform::DosFile sorted;
  platform::DosFile old_index;
  platform::DosFile new_index;
  sorted.Open(titlework::kSortedWorkFile, platform::OpenMode::kInput);
  shell::BeginNewIndex(directory, kOrdlBackupScreen, chosen_name, old_index,
                       new_index);
  DrawResortScreen(directory);
  DatabaseChanges changes;
  CopyTarget copy = {directory, changes, preview};
  const bool copied =
      CopyRecords(sorted, old_index, new_index, gathered, options, copy);
  // The last recipe's figures are on the terminal while the index is put
  // in place.
  platform::ShowScreenNow();
  sorted.Close();
  old_index.Close();
  new_index.Close();
  if (!copied) return changes;
  shell::NoteDatabaseFigure("recipes_read", changes.recipes);
  shell::NoteDatabaseFigure("titles_changed", changes.titles_changed);
  shell::NoteDatabaseFigure("recipes_moved", changes.recipes_moved);
  if (preview) preview->DatabaseDone(directory, changes);
  shell::NoteBackupKept(shell::CommitIndexReplacement(directory, chosen_name));
  return changes;
}

void ResortDatabase(const std::string& directory, int number,
                    const TitleFilterOptions& options, ChangePreview* preview) {
  const int32_t gathered = BuildResortWorkFile(directory, number, options);
  RewriteInSortedOrder(directory, gathered, options, preview);
}

}  // namespace sorter
