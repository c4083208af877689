// ORDL's dry run against a real run on the same databases: the titles its
// CHANGES.TXT lists and the recipes it says would move are those the real
// run changes and moves; and the closing lines of a dry run say what would
// have been done, on the screen and in a batch run, while a real run's stay
// as they are.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "catclean/rbrx_profile.h"
#include "platform/dry_run.h"
#include "shell/batch_run.h"
#include "sorter/ordl_profile.h"
#include "tests/programs/batch_test_support.h"
#include "tests/programs/index_tags.h"
#include "tests/support/json_value.h"
#include "tests/support/program_run.h"
#include "tests/support/text_files.h"

namespace {

using batch_testing::CaughtStream;
using batch_testing::ResortChanges;
using testing_support::JsonValue;
using testing_support::ParameterFileText;
using testing_support::ProgramRun;
using testing_support::ScratchDirectory;

// PrepareOrdl writes the same two names, in the same order, into ORDL.PRM. Callers add "/" to
// reach the files and "\\" to get the name as the program prints it.
const std::vector<std::string> kDatabases = {"RECIPES", "DESSERTS"};

// Takes a number as the lists print it, padded with blanks and with commas between thousands: "
// 1,234" becomes 1234. Text that does not start with a digit once these are gone makes stol throw,
// which fails the test.
int32_t Figure(std::string text) {
  std::erase(text, ',');
  std::erase(text, ' ');
  return static_cast<int32_t>(std::stol(text));
}

// For a text of nothing but blanks find_last_not_of gives npos, and adding 1 wraps that to 0, so
// the whole text is erased.
std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// CHANGES.TXT read back: its entries and per-database lines, checked for
// their layout on the way; the closing line's two totals.
struct Preview {
  ResortChanges changes;
  // Stays at -1 when no closing line is found. A real total is never negative, so a missing line
  // fails the comparison with the real run.
  int64_t total_changed = -1;
  int64_t total_moved = -1;
};

// Each line after the heading is tried as the closing line, then as a database's count line, and
// is otherwise taken as the start of a four-line entry. The checks are EXPECT rather than ASSERT
// because a function that returns a value cannot use ASSERT.
Preview ReadPreview(const std::string& text) {
  Preview preview;
  const std::vector<std::string> lines = testing_support::CrLfLines(text);
  const std::vector<std::string> head = {
      "Titles a sort of your database(s) would change:", "",
      "Title" + std::string(56, ' ') + "Number Database",
      "-----" + std::string(56, ' ') + "------ --------", ""};
  // The size is compared first so that std::equal does not run past the end of a text shorter than
  // the heading.
  EXPECT_TRUE(lines.size() > head.size() &&
              std::equal(head.begin(), head.end(), lines.begin()))
      << text;
  const std::regex database_line(
      R"(^(.*): ([0-9,]+) titles would change, ([0-9,]+) of ([0-9,]+) )"
      R"(recipes would move\.$)");
  const std::regex closing_line(
      R"(^([0-9,]+) titles would change, ([0-9,]+) recipes would move\.$)");
  std::smatch m;
  // The loop header does not advance i: a count line takes two lines and an entry four, each with
  // its empty line. The at() calls throw when the text breaks off in the middle of one.
  for (size_t i = head.size(); i < lines.size();) {
    const std::string& line = lines[i];
    if (std::regex_match(line, m, closing_line)) {
      EXPECT_EQ(i + 1, lines.size()) << "the count line is not the last";
      preview.total_changed = Figure(m[1]);
      preview.total_moved = Figure(m[2]);
      break;
    }
    if (std::regex_match(line, m, database_line)) {
      // The key keeps its trailing backslash, "RECIPES\\", which is also how the test names the
      // databases of the real run.
      batch_testing::DatabaseMoves& moves = preview.changes.databases[m[1]];
      moves.titles_changed = Figure(m[2]);
      moves.recipes_moved = Figure(m[3]);
      moves.recipes = Figure(m[4]);
      EXPECT_EQ(lines.at(i + 1), "");
      i += 2;
      continue;
    }
    // An entry: the recipe as it stands in the columns of the lists, its
    // new title, its new number, an empty line.
    EXPECT_GE(line.size(), 69u) << line;
    // The title fills columns 0 to 59, the number 61 to 66, and the database name starts at 68,
    // with a blank at 60 and at 67. Hence the least length of 69, which leaves one character for
    // the name.
    EXPECT_EQ(line[60], ' ') << line;
    EXPECT_EQ(line[67], ' ') << line;
    EXPECT_EQ(lines.at(i + 1).rfind("New Title: ", 0), 0u) << lines[i + 1];
    EXPECT_EQ(lines.at(i + 2).rfind("New Number: ", 0), 0u) << lines[i + 2];
    EXPECT_EQ(lines.at(i + 3), "");
    // The offsets 12 and 11 are the lengths of "New Number: " and "New Title: ". The old title
    // loses only the blanks that pad its column; blanks in front are kept, since removing them is
    // one of the changes listed.
    preview.changes.titles.insert({line.substr(68), Figure(line.substr(61, 6)),
                                   Figure(lines[i + 2].substr(12)),
                                   Trimmed(line.substr(0, 60)),
                                   lines[i + 1].substr(11)});
    i += 4;
  }
  return preview;
}

// The real run and the dry run each get a folder of their own from this function, and their
// results are compared, so equal options have to give equal databases. WriteDatabases sees to that
// with its fixed seeds.
void PrepareOrdl(const ScratchDirectory& dir,
                 const std::vector<std::string>& options) {
  batch_testing::WriteDatabases(dir);
  for (const std::string& database : kDatabases) {
    // Tagging comes after the databases are written and before any run, so that both the index
    // saved beforehand and the one left by the run carry the tags.
    batch_testing::TagRecords(dir, database);
  }
  dir.Write("ORDL.PRM",
            ParameterFileText(options, ".\\", {"RECIPES\\", "DESSERTS\\"}));
}

// The whole output stream is handed to the parser, so closing lines mixed into the JSON would be
// reported here along with the text.
JsonValue ParsedSummary(const std::string& out) {
  JsonValue value;
  std::string error;
  EXPECT_TRUE(testing_support::ParseJson(out, &value, &error))
      << error << ": " << out;
  return value;
}

// A failing ASSERT leaves a test before its own EndDryRun call. TearDown repeats the call so that
// the setting does not carry over into the next test.
class ChangePreviewTest : public ::testing::Test {
 protected:
  void SetUp() override { batch_testing::PutProgramsOnPath(); }
  void TearDown() override { platform::EndDryRun(); }
};

TEST_F(ChangePreviewTest, ListsWhatTheRealRunChangesAndMoves) {
  // The first option decides whether TITLES.TXT is written, as the expected reports below show.
  // The last is a field of 15 characters, filled up with blanks.
  const std::vector<std::vector<std::string>> option_sets = {
      // Every filter, with the sorted list and without it.
      {"Y", "Y", "Y", "N", "Y", "Y", "!#             "},
      {"N", "Y", "N", "Y", "Y", "Y", "_{}\"           "},
      // No filter: only the titles' blanks at their ends change.
      {"N", "Y", "N", "N", "N", "N", std::string(15, ' ')},
  };
  for (const std::vector<std::string>& options : option_sets) {
    SCOPED_TRACE(options[0] + options[2] + options[3] + options[6]);
    // The real run, followed recipe by recipe.
    ResortChanges real;
    JsonValue real_summary;
    {
      // The inner block ends this folder before the dry run makes its own; only the changes and
      // the summary declared outside outlive it.
      ScratchDirectory dir;
      PrepareOrdl(dir, options);
      std::map<std::string, std::string> before;
      for (const std::string& db : kDatabases) {
        // The run replaces the index, so the original is kept here, both to work out the changes
        // and to compare with the backup.
        before[db] = dir.Read(db + "/INDEX.MME");
      }
      CaughtStream out, err;
      ASSERT_EQ(shell::RunBatch(sorter::OrdlProfile(), out.file(), err.file(),
                                /*json=*/true),
                0)
          << err.Text();
      for (const std::string& db : kDatabases) {
        batch_testing::AddResortChanges(db + "\\", before[db],
                                        dir.Read(db + "/INDEX.MME"), &real);
        // The backup the summary names is the index as it was.
        EXPECT_EQ(dir.Read(db + "/INDEXOLD.DL0"), before[db]);
      }
      EXPECT_FALSE(dir.Exists("CHANGES.TXT"));
      real_summary = ParsedSummary(out.Text());
    }
    // Without this, two empty sets of titles would compare equal and the test would prove nothing.
    ASSERT_FALSE(real.titles.empty());

    ScratchDirectory dir;
    PrepareOrdl(dir, options);
    CaughtStream out, err;
    platform::SetDryRun(true);
    ASSERT_EQ(shell::RunBatch(sorter::OrdlProfile(), out.file(), err.file(),
                              /*json=*/true),
              0)
        << err.Text();
    platform::EndDryRun();
    const Preview preview = ReadPreview(dir.Read("CHANGES.TXT"));
    EXPECT_EQ(preview.changes.titles, real.titles);
    EXPECT_EQ(preview.changes.databases, real.databases);
    // The closing line's totals are checked against sums over the real run's databases, not
    // against the preview's own count lines, so an error made in both places still shows.
    int64_t changed = 0, moved = 0;
    for (const auto& [name, moves] : real.databases) {
      changed += moves.titles_changed;
      moved += moves.recipes_moved;
    }
    EXPECT_EQ(preview.total_changed, changed);
    EXPECT_EQ(preview.total_moved, moved);

    // The summaries of both runs give the same figures; only the real run
    // made backups.
    const JsonValue dry_summary = ParsedSummary(out.Text());
    EXPECT_TRUE(dry_summary["dry_run"].boolean);
    EXPECT_FALSE(real_summary["dry_run"].boolean);
    const JsonValue& dry_databases = dry_summary["databases"];
    const JsonValue& real_databases = real_summary["databases"];
    ASSERT_EQ(dry_databases.items.size(), 2u);
    ASSERT_EQ(real_databases.items.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
      const JsonValue& d = dry_databases.items[k];
      const JsonValue& r = real_databases.items[k];
      // The expected figures are looked up by the path in the real summary. The dry summary has to
      // give the same path at the same position, so the order of the databases is checked too.
      const batch_testing::DatabaseMoves& moves =
          real.databases[r["path"].text];
      EXPECT_EQ(d["path"].text, r["path"].text);
      EXPECT_EQ(r["recipes_read"].number, moves.recipes);
      EXPECT_EQ(r["titles_changed"].number, moves.titles_changed);
      EXPECT_EQ(r["recipes_moved"].number, moves.recipes_moved);
      EXPECT_EQ(d["recipes_read"].number, moves.recipes);
      EXPECT_EQ(d["titles_changed"].number, moves.titles_changed);
      EXPECT_EQ(d["recipes_moved"].number, moves.recipes_moved);
      EXPECT_TRUE(d["backup"].IsNull());
      EXPECT_EQ(r["backup"].text, "INDEXOLD.DL0");
    }
    const auto names = [](const JsonValue& reports) {
      std::vector<std::string> list;
      for (const JsonValue& item : reports.items) list.push_back(item.text);
      return list;
    };
    // The list is first compared as the real run's, and then CHANGES.TXT is added for the dry run.
    // Vectors are compared, so the order of the reports matters: the preview comes last.
    std::vector<std::string> expected_reports;
    if (options[0] == "Y") expected_reports.push_back("TITLES.TXT");
    EXPECT_EQ(names(real_summary["reports"]), expected_reports);
    expected_reports.push_back("CHANGES.TXT");
    EXPECT_EQ(names(dry_summary["reports"]), expected_reports);
  }
}

// A title that holds a line break shows it as a space, so its entry keeps
// its lines; a database with no recipes still has its count line.
TEST_F(ChangePreviewTest, KeepsEveryEntryOnItsOwnLines) {
  ScratchDirectory dir;
  dir.MakeDirectory("DB");
  dir.MakeDirectory("EMPTY");
  // The index starts with a record of zero bytes ahead of the recipes. EMPTY has that record
  // alone, which makes it a database of 0 recipes.
  std::string index(tools::kRecordSize, '\0');
  index += tools::MakeRecord("Zucchini\r\nBread  ", {"BREADS"}, 0, 1);
  index += tools::MakeRecord("  apple pie", {"PIES"}, 0, 2);
  // This title needs no change, so it gets no entry, yet it moves from 3 to 2 once "apple pie"
  // goes from 2 to 1 and Zucchini from 1 to 3. That is why two titles change but three recipes
  // move.
  index += tools::MakeRecord("Bread", {"BREADS"}, 0, 3);
  dir.Write("DB/INDEX.MME", index);
  dir.Write("EMPTY/INDEX.MME", std::string(tools::kRecordSize, '\0'));
  dir.Write("ORDL.PRM", ParameterFileText({"N", "Y", "N", "N", "N", "Y",
                                           std::string(15, ' ')},
                                          ".\\", {"DB\\", "EMPTY\\"}));
  CaughtStream out, err;
  platform::SetDryRun(true);
  ASSERT_EQ(shell::RunBatch(sorter::OrdlProfile(), out.file(), err.file()), 0)
      << err.Text();
  platform::EndDryRun();
  const std::string pad(60, ' ');
  // Builds the four lines of one entry. The title is padded to its 60 columns here, while the
  // caller passes the old number already padded to six.
  const auto entry = [&](std::string title, const std::string& number,
                         const std::string& new_title,
                         const std::string& new_number) {
    title.resize(60, ' ');
    return title + " " + number + " DB\\\r\nNew Title: " + new_title +
           "\r\nNew Number: " + new_number + "\r\n\r\n";
  };
  // Entries stand in the order of the new numbers, so recipe 2 comes before recipe 1. Carriage
  // return and line feed each become a space, which gives the two between "Zucchini" and "Bread".
  EXPECT_EQ(dir.Read("CHANGES.TXT"),
            "Titles a sort of your database(s) would change:\r\n\r\n"
            "Title" +
                std::string(56, ' ') +
                "Number Database\r\n"
                "-----" +
                std::string(56, ' ') + "------ --------\r\n\r\n" +
                entry("  apple pie", "     2", "apple pie", "1") +
                // The filters keep the line break, shown as a space.
                entry("Zucchini  Bread  ", "     1", "Zucchini  Bread", "3") +
                "DB\\: 2 titles would change, 3 of 3 recipes would move.\r\n"
                "\r\n"
                "EMPTY\\: 0 titles would change, 0 of 0 recipes would move."
                "\r\n\r\n"
                "2 titles would change, 3 recipes would move.\r\n");
}

struct ClosingCase {
  const char* name;
  const shell::ProgramProfile& (*profile)();
  std::vector<std::string> options;
  bool dry_run;
  std::vector<std::string> lines;  // in this order, each whole
  // These are searched for as plain pieces of text anywhere in the output, not as whole lines.
  std::vector<std::string> absent;
};

// An empty string among the lines stands for an empty line. The RBRX dry run has "%) " in its
// absent text because "would have had their categories zapped." itself contains the real run's
// wording; only the figures directly before it tell the two apart.
const ClosingCase kClosingCases[] = {
    {"RBRX dry run",
     catclean::RbrxProfile,
     {"Y", "Y", "Y", "Y", "Y", "Y", "Y", "Y"},
     true,
     {"A list of recipes with no categories have been saved in: NOCAT.TXT",
      "In your Meal-Master (tm) 8.0x database(s)  ...",
      "would have had their categories zapped.",
      "A report has been saved in: CAT.TXT",
      "This was a dry run: no database was changed."},
     {"%) had their categories zapped."}},
    {"RBRX",
     catclean::RbrxProfile,
     {"Y", "Y", "Y", "Y", "Y", "Y", "Y", "Y"},
     false,
     {"had their categories zapped.", "A report has been saved in: CAT.TXT"},
     {"would", "dry run"}},
    {"ORDL dry run",
     sorter::OrdlProfile,
     {"Y", "Y", "N", "N", "N", "N", std::string(15, ' ')},
     true,
     {"A sorted list of recipes have been saved in: TITLES.TXT", "",
      "Your database(s) would be sorted and filtered.", "",
      "The titles it would change are listed in: CHANGES.TXT", "",
      "This was a dry run: no database was changed."},
     {"have been sorted"}},
    {"ORDL dry run without the sorted list",
     sorter::OrdlProfile,
     {"N", "Y", "N", "N", "N", "N", std::string(15, ' ')},
     true,
     {"Your database(s) would be sorted and filtered.", "",
      "The titles it would change are listed in: CHANGES.TXT"},
     {"have been sorted", "TITLES.TXT"}},
    {"ORDL",
     sorter::OrdlProfile,
     {"Y", "Y", "N", "N", "N", "N", std::string(15, ' ')},
     false,
     {"A sorted list of recipes have been saved in: TITLES.TXT", "",
      "Your database(s) have been sorted and filtered.", "", "",
      "ORDL has been active for  0 seconds"},
     {"would", "CHANGES.TXT", "dry run"}},
};

// Whether `lines` stand in `text` one after the other, each a whole line
// (a line ending in the text of a case's line where it starts with a
// blank or lower case letter: the end of a line with figures before it).
bool HasLinesInOrder(const std::string& text,
                     const std::vector<std::string>& lines) {
  // The search goes on from the newline that ended the last match, because that newline also opens
  // the next line. In "\nA\n\nB\n", "A" is found at 0 and leaves 2, the empty line is found at 2
  // and leaves 3, and "B" is found at 3. Other lines may stand between two matches.
  size_t at = 0;
  for (const std::string& line : lines) {
    // The end of a line is searched for without a newline in front, so the figures before it need
    // not be known.
    const bool tail = !line.empty() && (line[0] == ' ' || islower(line[0]));
    const size_t found = text.find(tail ? line + "\n" : "\n" + line + "\n", at);
    if (found == std::string::npos) return false;
    at = found + (tail ? line.size() : line.size() + 1);
  }
  return true;
}

TEST_F(ChangePreviewTest, ClosingLinesOfADryRunSayWhatWouldHaveBeenDone) {
  for (const ClosingCase& c : kClosingCases) {
    // Both ways of running have to give the same closing lines, so one table of cases serves for
    // the batch output and for the screen.
    for (const bool batch : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (batch ? " in batch" : " on screen"));
      ScratchDirectory dir;
      batch_testing::WriteDatabases(dir);
      dir.Write(
          std::string(c.profile().parameter_file),
          ParameterFileText(c.options, ".\\", {"RECIPES\\", "DESSERTS\\"}));
      std::string text;
      platform::SetDryRun(c.dry_run);
      if (batch) {
        CaughtStream out, err;
        ASSERT_EQ(shell::RunBatch(c.profile(), out.file(), err.file()), 0)
            << err.Text();
        // HasLinesInOrder looks for a newline before each whole line, so one is put in front for
        // the first line to be found as well.
        text = "\n" + out.Text();
      } else {
        ProgramRun run(c.profile());
        run.StartProcessing();
        // Enter on "SKIP IT" for every question of RBRX's category picker.
        for (int i = 0; i < 3000; ++i) run.Key(testing_support::kEnter);
        ASSERT_TRUE(run.Run());
        // The rows are joined into text of the same form as the batch output, each with a newline
        // before it and one more after the last, so that the same search works on both.
        for (int row = 4; row <= 22; ++row) {
          text += "\n" + ProgramRun::TrimmedRow(row);
        }
        text += "\n";
      }
      // The text has been collected by now, so the setting can be dropped before the checks and
      // does not reach the next case.
      platform::EndDryRun();
      EXPECT_TRUE(HasLinesInOrder(text, c.lines)) << text;
      for (const std::string& absent : c.absent) {
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << text;
      }
    }
  }
}

}  // namespace
