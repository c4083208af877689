// The summary a batch run gives scripts (--json): read back with a JSON
// reader and its figures checked against the files the run left, for the
// three programs; and the object a refused or failed run prints.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "catclean/rbrx_profile.h"
#include "dupfind/twnl_profile.h"
#include "platform/dry_run.h"
#include "shell/batch_run.h"
#include "sorter/ordl_profile.h"
#include "tests/programs/batch_test_support.h"
#include "tests/programs/index_tags.h"
#include "tests/support/json_value.h"
#include "tests/support/text_files.h"
#include "tools/record_layout.h"

namespace {

using batch_testing::CaughtStream;
using testing_support::JsonValue;
using testing_support::ParameterFileText;
using testing_support::ScratchDirectory;

// The tests put two databases and a parameter file in a scratch folder, run a program through
// shell::RunBatch with both output streams caught, and parse the single JSON line. The figures in
// it are then compared with counts taken from the index files, the text reports and standard
// error, so the summary is never checked against itself alone. Recipe counts are read before the
// run. The directory names below do triple duty: parameter file entries, expected paths in the
// summary and keys of the count maps. The last test starts the ORDL binary through the shell
// instead.
const std::vector<std::string> kEntries = {"RECIPES\\", "DESSERTS\\"};

// Entry lines of a report per database: lines from line `first` on that
// end in a database's directory (a title holding a line break splits its
// line in RBRX's reports, and the piece after it still ends so); with
// `follows`, only those followed by a line starting with it.
std::map<std::string, int64_t> EntriesPerDatabase(const std::string& report,
                                                  size_t first,
                                                  const std::string& follows) {
  // A database with no matching line gets no key at all, so callers either test count() first or
  // use at() where a missing database should fail the test.
  std::map<std::string, int64_t> entries;
  const std::vector<std::string> lines = testing_support::CrLfLines(report);
  for (size_t i = first; i < lines.size(); ++i) {
    // The last line has nothing after it, so it never counts when `follows` is given. The size
    // test has to come first, because it keeps lines[i + 1] inside the vector.
    if (!follows.empty() &&
        (i + 1 == lines.size() || lines[i + 1].rfind(follows, 0) != 0)) {
      continue;
    }
    for (const std::string& entry : kEntries) {
      // The blank in front stops an entry from matching the tail of a longer name: "Pie RECIPES\"
      // counts, "OLDRECIPES\" does not.
      if (lines[i].ends_with(" " + entry)) ++entries[entry];
    }
  }
  return entries;
}

// Commas are skipped and the first other character that is no digit ends the figure, so "1,234
// potential" gives 1234. A line that does not begin with a digit leaves nothing to convert, and
// std::stoll throws.
int64_t LeadingFigure(const std::string& line) {
  std::string digits;
  for (char c : line) {
    if (c == ',') continue;
    if (c < '0' || c > '9') break;
    digits += c;
  }
  return std::stoll(digits);
}

// The one line the run printed on standard output, as JSON.
JsonValue Summary(const std::string& out) {
  // The first line break must also be the last character, so a second line fails here, and so does
  // text without a break at its end.
  EXPECT_EQ(out.find('\n'), out.size() - 1) << "not one line: " << out;
  JsonValue value;
  std::string error;
  // An ASSERT cannot stand here, since it returns without a value. After a failed parse the caller
  // still goes on with whatever `value` holds.
  EXPECT_TRUE(testing_support::ParseJson(out, &value, &error))
      << error << ": " << out;
  return value;
}

// The order of the array is kept, so comparing the result with a list checks the order of the
// reports as well as their names.
std::vector<std::string> Texts(const JsonValue& array) {
  std::vector<std::string> texts;
  for (const JsonValue& item : array.items) texts.push_back(item.text);
  return texts;
}

// Each test gets a fresh fixture and with it empty streams. A test that runs a program more than
// once declares streams of its own for the further runs, because Summary accepts the output of one
// run only.
class RunSummaryTest : public ::testing::Test {
 protected:
  void SetUp() override { batch_testing::PutProgramsOnPath(); }
  // Ends the dry run even when a failed ASSERT left the test between SetDryRun and EndDryRun.
  // Otherwise the mode could carry over into the next test.
  void TearDown() override { platform::EndDryRun(); }

  // A batch run with --json; its exit status.
  int Run(const shell::ProgramProfile& profile) {
    return shell::RunBatch(profile, out_.file(), err_.file(), /*json=*/true);
  }

  // The settings of `profile` naming the two databases.
  static void Settings(const ScratchDirectory& dir,
                       const shell::ProgramProfile& profile,
                       const std::vector<std::string>& options,
                       const std::vector<std::string>& entries = kEntries) {
    // The options become the first lines of the file, so their number has to fit the program:
    // eight for RBRX, six for TWNL and seven for ORDL, whose last one is a text of 15 characters.
    dir.Write(std::string(profile.parameter_file),
              ParameterFileText(options, ".\\", entries));
  }

  // Record counts of the databases before the run.
  static std::map<std::string, int64_t> Recipes(const ScratchDirectory& dir) {
    std::map<std::string, int64_t> recipes;
    for (const std::string& entry : kEntries) {
      // Cuts the closing backslash, so that "RECIPES\" leads to the host path RECIPES/INDEX.MME.
      const std::string folder = entry.substr(0, entry.size() - 1);
      // The index holds one record that is not counted as a recipe, hence the one taken off.
      recipes[entry] = static_cast<int64_t>(
          testing_support::IndexRecords(dir.Read(folder + "/INDEX.MME"))
              .size() -
          1);
    }
    return recipes;
  }

  // Fits only a successful run over the two default entries with ".\" as output path. A failed
  // ASSERT in here leaves this helper alone; the calling test carries on.
  static void ExpectCommonFields(const JsonValue& summary,
                                 const std::string& program) {
    EXPECT_EQ(summary["program"].text, program);
    EXPECT_EQ(summary["version"].text, "1.60");
    EXPECT_EQ(summary["exit_status"].number, 0);
    EXPECT_TRUE(summary["error"].IsNull());
    EXPECT_EQ(summary["output_path"].text, ".\\");
    // Asserted rather than expected, because the loop below indexes both items.
    ASSERT_EQ(summary["databases"].items.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
      // Databases are numbered from 1 in the summary, while the array index starts at 0.
      EXPECT_EQ(summary["databases"].items[k]["number"].number,
                static_cast<int64_t>(k + 1));
      EXPECT_EQ(summary["databases"].items[k]["path"].text, kEntries[k]);
    }
  }

  CaughtStream out_;
  CaughtStream err_;
};

TEST_F(RunSummaryTest, RbrxFiguresAreThoseOfItsReportsAndBackups) {
  // Both passes start from a new folder and expect the same figures and the same two reports. They
  // differ in the backup, which is null in a dry run, and in the INDEXOLD.RX0 a real run leaves.
  for (const bool dry_run : {false, true}) {
    SCOPED_TRACE(dry_run ? "dry run" : "real run");
    ScratchDirectory dir;
    batch_testing::WriteDatabases(dir);
    Settings(dir, catclean::RbrxProfile(),
             {"Y", "Y", "Y", "Y", "Y", "Y", "Y", "Y"});
    const std::map<std::string, int64_t> recipes = Recipes(dir);
    // Kept from before the run, so that the backup can be compared with it byte for byte
    // afterwards.
    const std::string recipes_index = dir.Read("RECIPES/INDEX.MME");
    CaughtStream out, err;
    // Switched on only once the folder is prepared and off again before the results are read, so
    // the mode covers nothing but the run itself.
    platform::SetDryRun(dry_run);
    ASSERT_EQ(shell::RunBatch(catclean::RbrxProfile(), out.file(), err.file(),
                              /*json=*/true),
              0)
        << err.Text();
    platform::EndDryRun();
    const JsonValue summary = Summary(out.Text());
    ExpectCommonFields(summary, "RBRX");
    EXPECT_EQ(summary["dry_run"].boolean, dry_run);
    const std::string cat = dir.Read("CAT.TXT");
    // The first 15 lines are passed over. After them an entry line counts as a change only if the
    // next line begins with the old categories. NOCAT.TXT needs no such condition and is counted
    // from its sixth line.
    const auto changed = EntriesPerDatabase(cat, 15, "Old Categories: ");
    const auto listed = EntriesPerDatabase(dir.Read("NOCAT.TXT"), 5, "");
    int64_t changed_total = 0;
    for (const JsonValue& db : summary["databases"].items) {
      const std::string path = db["path"].text;
      EXPECT_EQ(db["recipes_read"].number, recipes.at(path));
      // A database without a change is missing from the map, where at() would throw, so its
      // absence is read as 0.
      EXPECT_EQ(db["categories_changed"].number,
                changed.count(path) ? changed.at(path) : 0);
      EXPECT_EQ(db["recipes_without_category"].number,
                listed.count(path) ? listed.at(path) : 0);
      changed_total += db["categories_changed"].number;
      if (dry_run) {
        EXPECT_TRUE(db["backup"].IsNull());
      } else {
        EXPECT_EQ(db["backup"].text, "INDEXOLD.RX0");
      }
    }
    // Without this, a run that changed nothing would pass with zeros on every side.
    EXPECT_GT(changed_total, 0);
    // The last line of CAT.TXT opens with the total, which must equal the sum over the databases.
    EXPECT_EQ(changed_total,
              LeadingFigure(testing_support::CrLfLines(cat).back()));
    if (!dry_run) {
      EXPECT_EQ(dir.Read("RECIPES/INDEXOLD.RX0"), recipes_index);
    }
    EXPECT_EQ(Texts(summary["reports"]),
              (std::vector<std::string>{"NOCAT.TXT", "CAT.TXT"}));
    // The categories left as they were, as standard error counts them.
    const std::string skipped = " categories with no learned replacement";
    const size_t at = err.Text().find(skipped);
    ASSERT_NE(at, std::string::npos) << err.Text();
    // Looks backwards from the phrase to the nearest "RBRX: " and steps over its six characters.
    // In "RBRX: 12 categories with no learned replacement" `at` is 8 and `line` is 6, so the two
    // characters "12" are cut out.
    const size_t line = err.Text().rfind("RBRX: ", at) + 6;
    EXPECT_EQ(summary["categories_left_unlearned"].number,
              std::stoll(err.Text().substr(line, at - line)));
    EXPECT_GT(summary["categories_left_unlearned"].number, 0);
    // The closing lines are not printed: standard output is for the JSON.
    EXPECT_EQ(out.Text().find("has been active"), std::string::npos);
    // Progress lines go to standard error even with --json.
    EXPECT_NE(err.Text().find("RBRX: Database File 2 DESSERTS\\: done"),
              std::string::npos);
  }
}

// The backup a summary names is the one the swap kept: a second run keeps
// the first run's backup as INDEXOLD.RX1 and names INDEXOLD.RX0 again.
TEST_F(RunSummaryTest, TheBackupNamedIsTheOneKeptForThisRun) {
  ScratchDirectory dir;
  batch_testing::WriteDatabases(dir);
  Settings(dir, catclean::RbrxProfile(),
           {"N", "Y", "N", "N", "N", "N", "N", "N"});
  ASSERT_EQ(Run(catclean::RbrxProfile()), 0) << err_.Text();
  // What the first run left is the index the second run starts from, so this is the content its
  // backup must hold.
  const std::string after_first = dir.Read("RECIPES/INDEX.MME");
  CaughtStream out, err;
  ASSERT_EQ(shell::RunBatch(catclean::RbrxProfile(), out.file(), err.file(),
                            /*json=*/true),
            0);
  const JsonValue summary = Summary(out.Text());
  EXPECT_EQ(summary["databases"].items[0]["backup"].text, "INDEXOLD.RX0");
  EXPECT_EQ(dir.Read("RECIPES/INDEXOLD.RX0"), after_first);
  EXPECT_TRUE(dir.Exists("RECIPES/INDEXOLD.RX1"));
}

TEST_F(RunSummaryTest, TwnlFiguresAreThoseOfItsReports) {
  ScratchDirectory dir;
  batch_testing::WriteDatabases(dir);
  Settings(dir, dupfind::TwnlProfile(), {"Y", "Y", "Y", "N", "Y", "N"});
  const std::map<std::string, int64_t> recipes = Recipes(dir);
  ASSERT_EQ(Run(dupfind::TwnlProfile()), 0) << err_.Text();
  const JsonValue summary = Summary(out_.Text());
  ExpectCommonFields(summary, "TWNL");
  const auto titles = EntriesPerDatabase(dir.Read("TITLES.TXT"), 3, "");
  int64_t gathered = 0;
  for (const JsonValue& db : summary["databases"].items) {
    const std::string path = db["path"].text;
    EXPECT_EQ(db["recipes_read"].number, recipes.at(path));
    // at() throws for a database that has no line in TITLES.TXT, so each of the two must have
    // gathered at least one title.
    EXPECT_EQ(db["titles_gathered"].number, titles.at(path));
    EXPECT_TRUE(db["backup"].IsNull());
    gathered += db["titles_gathered"].number;
  }
  const std::vector<std::string> dupes =
      testing_support::CrLfLines(dir.Read("DUPES.TXT"));
  // Must stop the test on an empty report, since back() on an empty vector is undefined.
  ASSERT_FALSE(dupes.empty());
  // Cuts at the first blank, which leaves the wording without the figure; the figure is compared
  // separately below.
  EXPECT_EQ(dupes.back().substr(dupes.back().find(' ')),
            " potential duplicates found");
  EXPECT_GT(summary["duplicates_found"].number, 0);
  EXPECT_EQ(summary["duplicates_found"].number, LeadingFigure(dupes.back()));
  // The total is checked against the sum of the per-database figures, which were themselves
  // checked against TITLES.TXT.
  EXPECT_EQ(summary["titles_read"].number, gathered);
  EXPECT_EQ(Texts(summary["reports"]),
            (std::vector<std::string>{"TITLES.TXT", "DUPES.TXT"}));
  // TWNL asks nothing.
  EXPECT_FALSE(summary.Has("categories_left_unlearned"));
}

// Paths are code page 437 on the screens and in the files, UTF-8 in the
// summary; a title-free path with a quote needs none of that, but the
// writer must still escape it.
TEST_F(RunSummaryTest, PathsAreUtf8) {
  ScratchDirectory dir;
  batch_testing::WriteDatabases(dir);
  // Byte 82 is an e with an acute accent in code page 437. The literal is split after it because a
  // hex escape swallows all hex digits that follow, and the E of "ES" is one.
  std::filesystem::rename(dir.path() + "/DESSERTS", dir.path() +
                                                        "/ENTR\x82"
                                                        "ES");
  // These entries differ from kEntries, so Recipes and ExpectCommonFields, which are tied to
  // kEntries, cannot be used in this test.
  Settings(dir, sorter::OrdlProfile(),
           {"N", "Y", "N", "N", "N", "N", std::string(15, ' ')},
           {"RECIPES\\",
            "ENTR\x82"
            "ES\\"});
  ASSERT_EQ(Run(sorter::OrdlProfile()), 0) << err_.Text();
  const JsonValue summary = Summary(out_.Text());
  ASSERT_EQ(summary["databases"].items.size(), 2u);
  EXPECT_EQ(summary["databases"].items[1]["path"].text,
            "ENTR\xC3\xA9"
            "ES\\");
  // Searches the raw output, because parsing would already have undone the escaping: the path's
  // one closing backslash has to appear as two before the quote.
  EXPECT_NE(out_.Text().find("\"ENTR\xC3\xA9"
                             "ES\\\\\""),
            std::string::npos)
      << out_.Text();
}

struct FailureCase {
  const char* name;
  // Spoils the prepared folder.
  void (*spoil)(const ScratchDirectory& dir);
  // The first part is also looked for on standard error, so it must be wording that appears there
  // too.
  std::vector<std::string> message_parts;  // in the message, in order
  const char* database;                    // nullptr: none
};

// The spoilers capture nothing, which is what lets them convert to plain function pointers. The 99
// lines in the last message are RBRX's eight options, the output path and 90 entry lines.
const FailureCase kFailures[] = {
    {"no parameter file",
     [](const ScratchDirectory& dir) {
       std::filesystem::remove(dir.path() + "/RBRX.PRM");
     },
     {"RBRX.PRM not found in the current directory"},
     nullptr},
    {"refused paths",
     [](const ScratchDirectory& dir) {
       dir.Write("RBRX.PRM",
                 ParameterFileText({"Y", "Y", "Y", "Y", "Y", "Y", "Y", "Y"},
                                   ".\\", {"RECIPES\\", "NOWHERE\\"}));
     },
     {"Database File 2 NOWHERE\\: Path not found"},
     nullptr},
    {"backup limit",
     [](const ScratchDirectory& dir) {
       // Fills all ten slots, RX0 to RX9, so no backup name is left when the first database is
       // due.
       for (char slot = '0'; slot <= '9'; ++slot) {
         dir.Write(std::string("RECIPES/INDEXOLD.RX") + slot, "backup");
       }
     },
     {"Sorry, Unable to continue ... A Maximum of 9 backups has been "
      "reached!\n\nPlease delete or rename all INDEXOLD.* files"},
     "Database File 1 RECIPES\\"},
    {"error report",
     [](const ScratchDirectory& dir) {
       // Only the second database is damaged, so the error has to name number 2 and not the one
       // processed before it.
       std::filesystem::remove(dir.path() + "/DESSERTS/CATFILE.MME");
     },
     {"An error has occured:  53 ,in section:  2700",
      "The error reported was: \"File not found\""},
     "Database File 2 DESSERTS\\"},
    {"damaged parameter file",
     [](const ScratchDirectory& dir) { dir.Write("RBRX.PRM", "Y\r\nY\r\n"); },
     {"RBRX.PRM: 2 lines, 99 expected"},
     nullptr},
};

TEST_F(RunSummaryTest, AFailedRunIsAnObjectSayingWhatFailed) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    batch_testing::WriteDatabases(dir);
    Settings(dir, catclean::RbrxProfile(),
             {"Y", "Y", "Y", "Y", "Y", "Y", "Y", "Y"});
    // Comes after the databases and settings are written, since the cases remove or overwrite
    // parts of them.
    c.spoil(dir);
    CaughtStream out, err;
    ASSERT_EQ(shell::RunBatch(catclean::RbrxProfile(), out.file(), err.file(),
                              /*json=*/true),
              1);
    const JsonValue summary = Summary(out.Text());
    EXPECT_EQ(summary["program"].text, "RBRX");
    EXPECT_EQ(summary["exit_status"].number, 1);
    const JsonValue& error = summary["error"];
    // Asserted before the message is read: on success this field is null instead of an object.
    ASSERT_EQ(error.kind, JsonValue::Kind::kObject) << out.Text();
    size_t at = 0;
    for (const std::string& part : c.message_parts) {
      // Each search starts where the part before was found, which is what checks the order. Once a
      // part is missing, `at` is npos and the later parts fail as well.
      at = error["message"].text.find(part, at);
      EXPECT_NE(at, std::string::npos) << part << " in " << out.Text();
    }
    if (c.database) {
      EXPECT_EQ(error["database"].text, c.database);
    } else {
      EXPECT_TRUE(error["database"].IsNull()) << out.Text();
    }
    // Standard error says it as a run without --json does.
    EXPECT_NE(err.Text().find(c.message_parts[0].substr(0, 20)),
              std::string::npos)
        << err.Text();
  }
}

// The real program's standard output read by the tools a script would use:
// python3's json module, and jq as the man pages show it.
TEST_F(RunSummaryTest, TheRealProgramsSummaryReadsWithPythonAndJq) {
  const char* bin = std::getenv("MM_BIN_DIR");
  if (bin == nullptr) GTEST_SKIP() << "no MM_BIN_DIR";
  const auto run = [](const std::string& command) {
    const int status = std::system(command.c_str());
    // std::system returns a wait status, whose exit code is valid only after a normal exit.
    // Anything else becomes -1, which none of the calls expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  if (run("command -v python3 >/dev/null && command -v jq >/dev/null") != 0) {
    GTEST_SKIP() << "python3 or jq missing";
  }
  ScratchDirectory dir;
  batch_testing::WriteDatabases(dir);
  Settings(dir, sorter::OrdlProfile(),
           {"Y", "Y", "Y", "N", "Y", "Y", "!#             "});
  const std::map<std::string, int64_t> recipes = Recipes(dir);
  // Each std::system call has a shell of its own, so the cd does not move the test itself. It
  // applies to the whole pipeline behind it, so err.txt, py.txt and jq.txt land in the scratch
  // folder.
  const std::string ordl = "cd '" + dir.path() + "' && PATH='" + bin +
                           "':\"$PATH\" '" + bin + "/ORDL' --batch --json";
  // The status of a pipeline is that of its last command, here python3. How ORDL itself ended is
  // seen from the exit_status that the script prints.
  ASSERT_EQ(run(ordl + " </dev/null 2>err.txt | python3 -c '"
                       "import json, sys\n"
                       "s = json.load(sys.stdin)\n"
                       "for d in s[\"databases\"]:\n"
                       "    print(d[\"path\"], d[\"recipes_read\"], "
                       "d[\"backup\"])\n"
                       "print(s[\"exit_status\"], s[\"error\"])' >py.txt"),
            0)
      << dir.Read("err.txt");
  // Python prints a JSON null as None, so the last line means exit status 0 and no error.
  EXPECT_EQ(dir.Read("py.txt"), "RECIPES\\ " +
                                    std::to_string(recipes.at("RECIPES\\")) +
                                    " INDEXOLD.DL0\nDESSERTS\\ " +
                                    std::to_string(recipes.at("DESSERTS\\")) +
                                    " INDEXOLD.DL0\n0 None\n");
  // The example of ordl(1), on a second run.
  ASSERT_EQ(run(ordl + " 2>>ordl.log </dev/null | jq -r '.databases[] | "
                       "\"\\(.path) \\(.recipes_moved) \\(.backup // "
                       "\"no backup\")\"' >jq.txt"),
            0);
  // The first run has already put the recipes in order, so the second moves none, yet it still
  // names a backup for both databases.
  EXPECT_EQ(dir.Read("jq.txt"),
            "RECIPES\\ 0 INDEXOLD.DL0\nDESSERTS\\ 0 INDEXOLD.DL0\n");
  // A failed run still prints its object, and jq -e tells the script.
  std::filesystem::remove(dir.path() + "/ORDL.PRM");
  // With -e, jq exits with 1 when its last result is false. The 1 expected here is therefore jq's
  // answer to the comparison, not the status of ORDL.
  EXPECT_EQ(run(ordl + " 2>/dev/null </dev/null | jq -e '.exit_status == 0' "
                       ">/dev/null"),
            1);
}

}  // namespace
