/*
 * Writes SIMILAR.TXT from start to end: the head, then the groups, then a closing count. The
 * titles become word sets, the sets are joined into scored pairs, and the pairs form groups that
 * hold only title numbers and scores. The text of the entries is fetched afterwards by those
 * numbers, and the totals are left in the shared counts.
 */
#include "dupfind/similar_report.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dupfind/option_lines.h"
#include "dupfind/similar_entries.h"
#include "dupfind/similar_groups.h"
#include "dupfind/similar_join.h"
#include "dupfind/similar_option.h"
#include "dupfind/similar_sets.h"
#include "dupfind/similar_slips.h"
#include "dupfind/similar_titles.h"
#include "dupfind/twnl_counts.h"
#include "dupfind/twnl_fields.h"
#include "dupfind/twnl_sections.h"
#include "platform/dos_file.h"
#include "platform/picture.h"
#include "shell/furniture.h"
#include "shell/progress_figures.h"
#include "shell/state.h"
#include "titlework/outside_sort.h"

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

// Draws the labels and the box that the running figures of ReadWorkFile are placed among, so it
// has to come first.
void DrawScreen() {
  shell::PlainHeader();
  shell::PrintAt(6, 1, "Finding similar titles:", shell::ColorPair::kNormal);
  shell::PrintAt(11, 15, "Titles read:", shell::ColorPair::kNormal);
  shell::PrintAt(12, 41, ":", shell::ColorPair::kNormal);
  shell::UseColors(shell::ColorPair::kNormal);
  shell::DrawBox(9, 13, 14, 56, shell::BoxStyle::kDouble);
}

// The figures of the titles read; `titles` is given them line by line
// when no pass before has.
void ReadWorkFile(SimilarTitles* titles) {
  const int32_t gathered = Counts().titles_gathered;
  auto share = [&](int64_t count) {
    // With nothing gathered the share is 0 instead of a division by zero; 256 titles of 1024 give
    // 25.
    return gathered == 0 ? 0 : count * 100.0 / gathered;
  };
  shell::CountAndShare progress(11, 45, 12, 48);
  // Titles that took their lines during an earlier pass are complete already; the file is then not
  // read again and only the closing figures are drawn.
  if (!titles->complete()) {
    platform::DosFile sorted;
    sorted.Open(titlework::kSortedWorkFile, platform::OpenMode::kInput);
    std::string_view line;
    while (!sorted.AtEnd() && sorted.ReadLineView(&line)) {
      titles->Take(line);
      const int64_t count = static_cast<int64_t>(titles->set_of_title().size());
      // The figures are drawn for every 256th title: the words of a title
      // take less time than the figures would.
      if (count % 256 == 0) progress.Step(count, share(count));
    }
    sorted.Close();
    titles->EndTaking();
  }
  // The loop draws only at multiples of 256, so 1000 titles would stop at 768 without this last
  // step.
  const int64_t count = static_cast<int64_t>(titles->set_of_title().size());
  progress.Step(count, share(count));
  progress.Finish();
}

void WriteGroups(const SimilarGroups& groups, const SimilarEntries& entries,
                 platform::DosFile& report) {
  std::string entry;
  for (uint32_t g = 0; g < groups.group_count(); ++g) {
    // Scores run parallel to titles, so one range serves both: with starts 0, 3, 5, group 1 is
    // positions 3 and 4. A group has its head and at least one other title, so the minimum always
    // has an element to point at.
    const auto begin = groups.scores.begin() + groups.starts[g];
    const auto end = groups.scores.begin() + groups.starts[g + 1];
    report.WriteLine("Lowest score: " +
                     std::to_string(*std::min_element(begin, end)));
    for (uint32_t k = groups.starts[g]; k < groups.starts[g + 1]; ++k) {
      // The index is a position in groups.titles, not a title number, so the entries must have
      // been read with these same groups.
      entries.BuildLine(k, &entry);
      report.WriteLine(entry);
    }
    report.WriteLine(" ");
  }
}

}  // namespace

// Takes over what the titles hold, so the caller should not use them after the call.
void FindSimilarTitles(SimilarTitles* titles) {
  shell::ScopedSection section(kSimilarTitlesSection);
  // Read once for both the head and the join, so the score printed is the one applied.
  const int threshold = TheSimilarOption().threshold;
  DrawScreen();
  platform::DosFile report;
  report.Open(shell::State().output_path + "SIMILAR.TXT",
              platform::OpenMode::kOutput);
  WriteReportHead(report, threshold);

  SimilarGroups groups;
  {
    // Gone once the groups are formed, before the entries take room.
    SimilarTitles read = std::move(*titles);
    ReadWorkFile(&read);
    shell::PrintAt(16, 15, "Comparing the titles...",
                   shell::ColorPair::kNormal);
    shell::ShowProgress();
    // Built from the words of the finished sets, so it has to follow ReadWorkFile.
    const SlipNeighbours slips(read.sets().words(), read.sets().written());
    const std::vector<SimilarPair> pairs =
        JoinSimilarSets(read.sets(), slips, threshold);
    groups =
        FormSimilarGroups(read.set_of_title(), read.sets().set_count(), pairs);
  }
  // Title numbers are line positions counted from 0 in the sorted work file, so that file must be
  // unchanged since the titles were taken. Without groups it is not opened here, and the report
  // goes straight to its closing line.
  SimilarEntries entries;
  entries.Read(groups);
  WriteGroups(groups, entries, report);

  TwnlCounts& counts = Counts();
  counts.similar_groups = static_cast<int32_t>(groups.group_count());
  // Heads are counted too: a group of three and one of two make 5 titles.
  counts.similar_titles = static_cast<int32_t>(groups.titles.size());
  report.WriteLine(CountedText(counts.similar_groups, "group") +
                   " of similar titles found, holding " +
                   CountedText(counts.similar_titles, "title"));
  report.Close();
}

// Adds a plain "s" for every number but 1, zero included: "1 group", "0 groups". It suits only
// words with that plural.
std::string CountedText(int32_t n, const char* thing) {
  return platform::FormatWithCommas(n) + " " + thing + (n == 1 ? "" : "s");
}

}  // namespace dupfind
