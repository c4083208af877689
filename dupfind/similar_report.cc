#include "dupfind/similar_report.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dupfind/option_lines.h"
#include "dupfind/similar_groups.h"
#include "dupfind/similar_join.h"
#include "dupfind/similar_option.h"
#include "dupfind/similar_sets.h"
#include "dupfind/similar_slips.h"
#include "dupfind/similar_words.h"
#include "dupfind/twnl_counts.h"
#include "dupfind/twnl_fields.h"
#include "dupfind/twnl_sections.h"
#include "titlework/outside_sort.h"
#include "mmdb/work_file_line.h"
#include "platform/dos_file.h"
#include "shell/furniture.h"
#include "platform/picture.h"
#include "shell/progress_figures.h"
#include "shell/state.h"

namespace dupfind {
namespace {

// What the report says of its method; the header keeps to these texts so
// a reader of an old report knows what it was made with.
constexpr std::string_view kMethodLines[] = {
    "      Titles are compared by the words that name the dish, in any order.",
    "      Not counted: case, punctuation, \"&\" and \"and\", singular or "
    "plural,",
    "      numbering (#2, II, 2, (2), No. 3), words such as Easy, Best, Mom's,",
    "      Quick, Homemade or Old-Fashioned, and one slip of the keyboard in "
    "a word",
    "      of six letters or more. Score: the words two titles share over all",
    "      their words, times 100, less 2 for a slip and 10 for each further "
    "one.",
};

void WriteReportHead(platform::DosFile& report, int threshold) {
  report.WriteLine(
      "Similar Meal-Master (tm) 8.0x recipe titles found in all databases");
  report.WriteLine("");
  for (std::string_view line : kMethodLines) report.WriteLine(line);
  report.WriteLine("");
  report.WriteLine("      Lowest score reported (1 to 100)               : <" +
                   std::to_string(threshold) + ">");
  report.WriteLine("");
  report.WriteLine("      Include recipes flagged for deletion ?         : <" +
                   shell::State().parameter_set[kIncludeFlaggedForDeletion] +
                   ">");
  WriteEntryHeadings(report);
}

void DrawScreen() {
  shell::PlainHeader();
  shell::PrintAt(6, 1, "Finding similar titles:", shell::ColorPair::kNormal);
  shell::PrintAt(11, 15, "Titles read:", shell::ColorPair::kNormal);
  shell::PrintAt(12, 41, ":", shell::ColorPair::kNormal);
  shell::UseColors(shell::ColorPair::kNormal);
  shell::DrawBox(9, 13, 14, 56, shell::BoxStyle::kDouble);
}

// Equal but for the case of a to z, which the words do not keep.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20)) {
      return false;
    }
    // Only letters may differ in that bit.
    if (a[i] != b[i] && !((a[i] | 0x20) >= 'a' && (a[i] | 0x20) <= 'z')) {
      return false;
    }
  }
  return true;
}

// The titles of the work file as word sets, and where each line starts
// (one more start than lines: the end of the last).
struct ReadTitles {
  WordSets sets;
  std::vector<uint32_t> set_of_title;
  std::vector<int64_t> line_starts{0};
};

void ReadWorkFile(ReadTitles* read) {
  platform::DosFile sorted;
  sorted.Open(titlework::kSortedWorkFile, platform::OpenMode::kInput);
  const int32_t gathered = Counts().titles_gathered;
  DishWordReader reader;
  std::string_view line;
  int64_t offset = 0;
  // The count is known: the arrays are made once, not grown.
  read->set_of_title.reserve(static_cast<size_t>(std::max(gathered, 0)));
  read->line_starts.reserve(static_cast<size_t>(std::max(gathered, 0)) + 1);
  shell::CountAndShare progress(11, 45, 12, 48);
  // Copies of one title, in any case, stand together in the sorted file:
  // the words of the one before are taken again.
  std::string previous_title;
  uint32_t previous_set = kNoSet;
  while (!sorted.AtEnd() && sorted.ReadLineView(&line)) {
    std::string_view title =
        line.size() > 60 ? line.substr(60, 60) : std::string_view();
    // The title column is padded; the padding holds no word.
    while (!title.empty() && title.back() == ' ') title.remove_suffix(1);
    const bool same =
        !read->set_of_title.empty() &&
        (title == previous_title || SameLetters(title, previous_title));
    if (!same) {
      previous_set = read->sets.Add(reader.Read(title));
      previous_title.assign(title);
    }
    read->set_of_title.push_back(previous_set);
    // The work file's lines end in CR LF.
    offset += static_cast<int64_t>(line.size()) + 2;
    read->line_starts.push_back(offset);
    const int64_t count = static_cast<int64_t>(read->set_of_title.size());
    // The figures are drawn for every 256th title: the words of a title
    // take less time than the figures would.
    if (count % 256 == 0) {
      progress.Step(count, gathered == 0 ? 0 : count * 100.0 / gathered);
    }
  }
  const int64_t count = static_cast<int64_t>(read->set_of_title.size());
  progress.Step(count, gathered == 0 ? 0 : count * 100.0 / gathered);
  progress.Finish();
  sorted.Close();
  read->sets.EndAdding();
}

// The lines of a group mostly stand close together in the work file, and
// the groups follow its order: each group's lines are read in file order
// through a window that moves forward, and a line outside it moves it.
class LineWindow {
 public:
  LineWindow() {
    file_.Open(titlework::kSortedWorkFile, platform::OpenMode::kReadOnly);
  }
  ~LineWindow() { file_.Close(); }

  std::string_view Line(int64_t start, size_t size) {
    if (start < start_ || start + static_cast<int64_t>(size) >
                              start_ + static_cast<int64_t>(window_.size())) {
      start_ = start;
      window_.resize(std::max(kWindow, size));
      file_.ReadAt(start, window_.data(), window_.size());
    }
    return std::string_view(window_.data() + (start - start_), size);
  }

 private:
  static constexpr size_t kWindow = 8 << 10;
  platform::DosFile file_;
  std::string window_;
  int64_t start_ = -1;
};

void WriteGroups(const SimilarGroups& groups,
                 const std::vector<int64_t>& line_starts,
                 platform::DosFile& report) {
  LineWindow window;
  // One group's entry lines, made in file order, written in score order.
  std::vector<uint32_t> in_file_order;
  std::vector<std::string> entries(kMostGroupTitles);
  for (uint32_t g = 0; g < groups.group_count(); ++g) {
    const uint32_t first = groups.starts[g];
    const uint32_t count = groups.starts[g + 1] - first;
    int lowest = 100;
    in_file_order.clear();
    for (uint32_t k = 0; k < count; ++k) {
      lowest = std::min<int>(lowest, groups.scores[first + k]);
      in_file_order.push_back(k);
    }
    auto line_of = [&](uint32_t k) {
      const uint32_t title = groups.titles[first + k];
      const int64_t start = line_starts[title];
      return window.Line(
          start, static_cast<size_t>(line_starts[title + 1] - start - 2));
    };
    report.WriteLine("Lowest score: " + std::to_string(lowest));
    const auto by_title = [&](uint32_t x, uint32_t y) {
      return groups.titles[first + x] < groups.titles[first + y];
    };
    if (std::is_sorted(in_file_order.begin(), in_file_order.end(), by_title)) {
      // Most groups: score order is file order.
      for (uint32_t k = 0; k < count; ++k) {
        mmdb::BuildEntryLine(line_of(k), &entries[0]);
        report.WriteLine(entries[0]);
      }
    } else {
      std::sort(in_file_order.begin(), in_file_order.end(), by_title);
      if (entries.size() < count) entries.resize(count);
      for (uint32_t k : in_file_order) {
        mmdb::BuildEntryLine(line_of(k), &entries[k]);
      }
      for (uint32_t k = 0; k < count; ++k) report.WriteLine(entries[k]);
    }
    report.WriteLine(" ");
  }
}

}  // namespace

void FindSimilarTitles() {
  shell::ScopedSection section(kSimilarTitlesSection);
  const int threshold = TheSimilarOption().threshold;
  DrawScreen();
  platform::DosFile report;
  report.Open(shell::State().output_path + "SIMILAR.TXT",
              platform::OpenMode::kOutput);
  WriteReportHead(report, threshold);

  SimilarGroups groups;
  std::vector<int64_t> line_starts;
  {
    ReadTitles read;
    ReadWorkFile(&read);
    shell::PrintAt(16, 15, "Comparing the titles...",
                   shell::ColorPair::kNormal);
    shell::ShowProgress();
    const SlipNeighbours slips(read.sets.words(), read.sets.written());
    const std::vector<SimilarPair> pairs =
        JoinSimilarSets(read.sets, slips, threshold);
    groups = FormSimilarGroups(read.set_of_title, read.sets.set_count(), pairs);
    line_starts.swap(read.line_starts);
  }
  WriteGroups(groups, line_starts, report);

  TwnlCounts& counts = Counts();
  counts.similar_groups = static_cast<int32_t>(groups.group_count());
  counts.similar_titles = static_cast<int32_t>(groups.titles.size());
  report.WriteLine(CountedText(counts.similar_groups, "group") +
                   " of similar titles found, holding " +
                   CountedText(counts.similar_titles, "title"));
  report.Close();
}

std::string CountedText(int32_t n, const char* thing) {
  return platform::FormatWithCommas(n) + " " + thing + (n == 1 ? "" : "s");
}

}  // namespace dupfind
