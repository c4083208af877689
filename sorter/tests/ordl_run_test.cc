// Whole ORDL runs in-process, from the title screen to the elapsed-time
// lines, over databases written for the test: the new indexes and their
// backups, TITLES.TXT, what the run showed and its closing lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sorter/tests/ordl_test_support.h"
#include "tools/record_layout.h"

namespace {

using ordl_testing::ClosingRows;
using ordl_testing::kResortLabel;
using ordl_testing::kResortText;
using ordl_testing::Recipe;
using ordl_testing::RecipeRecord;
using ordl_testing::Records;
using ordl_testing::RunOrdl;
using ordl_testing::ScratchDirectory;
using ordl_testing::ScreenRecorder;
using ordl_testing::Title;
using ordl_testing::WriteDatabase;
using ordl_testing::WriteParameters;

// The six switches: KeepSortedList, SortDatabases, AmpersandToAnd,
// AndToAmpersand, TildeToComma, RemoveDuplicateSpaces.
constexpr char kSortOnly[] = "NYNNNN";
// With the second switch off the databases are only read, and TITLES.TXT is the one result.
constexpr char kListOnly[] = "YNNNNN";
// The re-sort comes first, so the list shows the new record order and the cleaned titles.
constexpr char kSortAndList[] = "YYNNNN";

// Rows 4 to 7 of the closing screen: the message stands on row 5, and the blank rows count because
// ClosingRows keeps them up to the active-time line.
const std::vector<std::string> kSortedClosing = {
    "", "Your database(s) have been sorted and filtered.", "", ""};

// The header record counts as a title too, so expected lists begin with "header". Title stops at
// the length byte's count, so bytes behind it don't show here and need a check of the raw field.
std::vector<std::string> Titles(const std::string& index) {
  std::vector<std::string> titles;
  for (const std::string& record : Records(index)) {
    titles.push_back(Title(record));
  }
  return titles;
}

// The title is padded to 61 characters, so "Soup" gets 57 spaces and the number starts in column
// 62. The caller passes the number already right-aligned to six places. A title longer than 61
// would make the unsigned subtraction wrap and the string constructor throw.
std::string ListLine(const std::string& title, const std::string& number,
                     const std::string& directory) {
  return title + std::string(61 - title.size(), ' ') + number + " " +
         directory + "\r\n";
}

// "Title" and 56 spaces make the same 61 columns that ListLine uses, so the headings stand above
// their values.
const std::string kListHead = "Title" + std::string(56, ' ') +
                              "Number Database\r\n" + "-----" +
                              std::string(56, ' ') + "------ --------\r\n\r\n";

TEST(OrdlRunTest, SoupApplePieBread) {
  ScratchDirectory dir;
  // Record 0 is the header, so Soup, apple pie and Bread are records 1, 2 and 3 of the image.
  const std::string old_index =
      WriteDatabase(dir, "DB", {{"Soup"}, {"apple pie"}, {"Bread"}});
  WriteParameters(dir, kSortOnly, "", ".\\", {".\\DB\\"});
  // A recorder sees only what is drawn while it exists, so both are made before the run. This one
  // looks when row 16, a title row, changes, and by then rows 10 to 12 hold the numbers of that
  // recipe.
  ScreenRecorder numbers(kResortLabel, kResortText, 16,
                         {{10, 29, 6}, {11, 29, 6}, {12, 29, 7}});
  // Row 18 is watched because it is the later of the two title rows; when it changes, row 16
  // already belongs to the same recipe.
  ScreenRecorder titles(kResortLabel, kResortText, 18,
                        {{16, 10, 60}, {18, 10, 60}});
  RunOrdl();

  const std::vector<std::string> old_records = Records(old_index);
  // Only the order changes: every byte of each record goes with it.
  EXPECT_EQ(dir.Read("DB/INDEX.MME"),
            old_records[0] + old_records[2] + old_records[3] + old_records[1]);
  EXPECT_EQ(dir.Read("DB/INDEXOLD.DL0"), old_index);
  EXPECT_FALSE(dir.Exists("DB/INDEX.NEW"));
  // Each state is the old recipe number, the new one and the share done. apple pie was the second
  // recipe and becomes the first, and one of three is 33.33%.
  EXPECT_EQ(numbers.states(),
            (std::vector<std::string>{"     2|     1| 33.33%",
                                      "     3|     2| 66.67%",
                                      "     1|     3|100.00%"}));
  auto field = [](const std::string& title) {
    return title + std::string(60 - title.size(), ' ');
  };
  // With no filter switched on, both title rows show the same text.
  EXPECT_EQ(titles.states(), (std::vector<std::string>{
                                 field("apple pie") + "|" + field("apple pie"),
                                 field("Bread") + "|" + field("Bread"),
                                 field("Soup") + "|" + field("Soup")}));
  EXPECT_EQ(ClosingRows(), kSortedClosing);
  // The work file and the sorted file are removed at the end, and without the first switch no list
  // is written.
  EXPECT_FALSE(dir.Exists("TMP001.TXT"));
  EXPECT_FALSE(dir.Exists("TMP001.SRT"));
  EXPECT_FALSE(dir.Exists("TITLES.TXT"));
}

// With no recipes the new index equals the old one, yet the usual steps all run: the backup is
// made, INDEX.NEW is gone and the closing lines are the same.
TEST(OrdlRunTest, HeaderOnlyDatabaseIsStillReplacedBehindABackup) {
  ScratchDirectory dir;
  const std::string header = ordl_testing::HeaderRecord();
  dir.Write("DB/INDEX.MME", header);
  WriteParameters(dir, kSortOnly, "", ".\\", {".\\DB\\"});
  RunOrdl();
  EXPECT_EQ(dir.Read("DB/INDEX.MME"), header);
  EXPECT_EQ(dir.Read("DB/INDEXOLD.DL0"), header);
  EXPECT_FALSE(dir.Exists("DB/INDEX.NEW"));
  EXPECT_EQ(ClosingRows(), kSortedClosing);
}

TEST(OrdlRunTest, PartialTrailingRecordIsNotCarried) {
  ScratchDirectory dir;
  const std::string whole = WriteDatabase(dir, "DB", {{"Soup"}, {"Bread"}});
  // The 300 extra bytes are fewer than the 634 of a record, so they can't be taken for a recipe.
  const std::string old_index = whole + std::string(300, 'z');
  dir.Write("DB/INDEX.MME", old_index);
  WriteParameters(dir, kSortOnly, "", ".\\", {".\\DB\\"});
  RunOrdl();
  const std::vector<std::string> records = Records(whole);
  EXPECT_EQ(dir.Read("DB/INDEX.MME"), records[0] + records[2] + records[1]);
  // The backup is the old file itself, with the partial record that the new index leaves out.
  EXPECT_EQ(dir.Read("DB/INDEXOLD.DL0"), old_index);
}

TEST(OrdlRunTest, FlaggedRecipesAreSortedAndKept) {
  ScratchDirectory dir;
  // A recipe with status 30000 is left out of the titles list, as later tests show, but the
  // re-sort must not drop it, or the recipe would be lost from the database.
  const std::string old_index = WriteDatabase(
      dir, "DB", {{"Soup", 30000}, {"Bread", 32767}, {"apple pie", -1}});
  WriteParameters(dir, kSortOnly, "", ".\\", {".\\DB\\"});
  RunOrdl();
  const std::vector<std::string> records = Records(old_index);
  // The status words travel with their records.
  EXPECT_EQ(dir.Read("DB/INDEX.MME"),
            records[0] + records[3] + records[2] + records[1]);
}

// A record whose title field holds characters behind its length byte's
// count, as an edited database can.
std::string RecordWithTail(const std::string& title, const std::string& tail,
                           uint32_t seed) {
  std::string record = RecipeRecord({title}, seed);
  tools::ApplyOddity(&record, tools::kTitleOffset, tools::kTitleWidth,
                     {-1, tail});
  return record;
}

TEST(OrdlRunTest, FilteredTitlesAreWrittenBackAndASecondRunKeepsTheOrder) {
  ScratchDirectory dir;
  // Each title tests one thing: leading spaces, an ampersand, two titles equal but for case, a
  // filtered character before a double space, a tail behind the count, and an empty title.
  const std::string old_index =
      ordl_testing::HeaderRecord() + RecipeRecord({"  Sweet & Sour Soup"}, 1) +
      RecipeRecord({"Apple Pie"}, 2) + RecipeRecord({"apple pie"}, 3) +
      RecordWithTail("Pie_  Crust", "left over", 4) +
      RecipeRecord({"  Beef Stew"}, 5) + RecipeRecord({""}, 6);
  dir.Write("DB/INDEX.MME", old_index);
  // AmpersandToAnd and RemoveDuplicateSpaces, and "_" filtered out.
  WriteParameters(dir, "NYYNNY", "_", ".\\", {".\\DB\\"});
  RunOrdl();

  const std::string first = dir.Read("DB/INDEX.MME");
  // Equal keys keep their record order.
  EXPECT_EQ(Titles(first),
            (std::vector<std::string>{"header", "", "Apple Pie", "apple pie",
                                      "Beef Stew", "Pie Crust",
                                      "Sweet And Sour Soup"}));
  const std::vector<std::string> records = Records(first);
  // The field holds nothing behind the length byte's count.
  EXPECT_EQ(records[1].substr(0, 61),
            std::string(1, '\0') + std::string(60, ' '));
  // The literal is split because B, e and f are hex digits and would otherwise be read as part of
  // the \x09 escape. Nine characters and 51 spaces fill the field of 60.
  EXPECT_EQ(records[4].substr(0, 61),
            "\x09"
            "Beef Stew" +
                std::string(51, ' '));
  // The "left over" behind the old title is overwritten with spaces as well.
  EXPECT_EQ(records[5].substr(0, 61),
            "\x09"
            "Pie Crust" +
                std::string(51, ' '));
  // Everything but the title is carried unchanged.
  EXPECT_EQ(records[6].substr(61), Records(old_index)[1].substr(61));
  EXPECT_EQ(dir.Read("DB/INDEXOLD.DL0"), old_index);

  // Made after the first run, so these two record only the second. The label takes 23 columns and
  // the path 17, which gives the 40 that are kept.
  ScreenRecorder oldest({21, 1, 23}, "Your Oldest backup is: ", 21,
                        {{21, 1, 40}});
  ScreenRecorder backup({5, 10, 26}, "A backup will be saved as ", 5,
                        {{5, 10, 47}});
  RunOrdl();
  // The titles are already clean and in order, so a second run must reproduce the file byte for
  // byte.
  EXPECT_EQ(dir.Read("DB/INDEX.MME"), first);
  // DL0 is the newest backup: the second run moves the first one up to DL1 before it saves its
  // own.
  EXPECT_EQ(dir.Read("DB/INDEXOLD.DL0"), first);
  EXPECT_EQ(dir.Read("DB/INDEXOLD.DL1"), old_index);
  EXPECT_FALSE(dir.Exists("DB/INDEXOLD.DL2"));
  EXPECT_EQ(
      oldest.states(),
      (std::vector<std::string>{"Your Oldest backup is: .\\DB\\INDEXOLD.DL1"}));
  EXPECT_EQ(backup.states(),
            (std::vector<std::string>{
                "A backup will be saved as .\\DB\\INDEXOLD.DL0 ..."}));
}

TEST(OrdlRunTest, TitlesListOverTwoDatabasesTouchesNoDatabase) {
  ScratchDirectory dir;
  // The two drive letters stand for folders in the scratch directory, so the paths in ORDL.PRM can
  // name two drives.
  testing_support::ScopedDrive c('C', dir.path() + "/c");
  testing_support::ScopedDrive d('D', dir.path() + "/d");
  const std::string mm =
      WriteDatabase(dir, "c/MM", {{"Soup"}, {"Bread"}, {"Cake", 30000}});
  const std::string old =
      WriteDatabase(dir, "d/OLD", {{"apple pie"}, {"Soup"}});
  WriteParameters(dir, kListOnly, "", ".\\", {"C:\\MM\\", "D:\\OLD\\"});
  // Row 12 holds the percentage. Watching it means that the count on row 11 is already drawn when
  // a state is kept.
  ScreenRecorder saving(ordl_testing::kSavingLabel, ordl_testing::kSavingText,
                        12, {{11, 43, 9}, {12, 46, 7}});
  RunOrdl();

  // The same title in two databases: one line each, in database order.
  EXPECT_EQ(dir.Read("TITLES.TXT"),
            kListHead + ListLine("apple pie", "     1", "D:\\OLD\\") +
                ListLine("Bread", "     2", "C:\\MM\\") +
                ListLine("Soup", "     1", "C:\\MM\\") +
                ListLine("Soup", "     2", "D:\\OLD\\"));
  // Four titles are saved, so each adds 25%. Cake has status 30000 and is neither listed nor
  // counted.
  EXPECT_EQ(saving.states(), (std::vector<std::string>{
                                 "        1| 25.00%", "        2| 50.00%",
                                 "        3| 75.00%", "        4|100.00%"}));
  EXPECT_EQ(dir.Read("c/MM/INDEX.MME"), mm);
  EXPECT_EQ(dir.Read("d/OLD/INDEX.MME"), old);
  // The exact folder contents show that no backup and no INDEX.NEW were made.
  EXPECT_EQ(dir.List("c/MM"), (std::vector<std::string>{"INDEX.MME"}));
  EXPECT_EQ(dir.List("d/OLD"), (std::vector<std::string>{"INDEX.MME"}));
  EXPECT_EQ(
      ClosingRows(),
      (std::vector<std::string>{
          "", "A sorted list of recipes have been saved in: TITLES.TXT", ""}));
  EXPECT_FALSE(dir.Exists("TMP001.TXT"));
  EXPECT_FALSE(dir.Exists("TMP001.SRT"));
}

TEST(OrdlRunTest, ListAfterTheResortShowsCleanedTitlesAndNewNumbers) {
  ScratchDirectory dir;
  // Zucchini Bread is sorted with the others but left out of the list because of its status. Apple
  // Pie moves from recipe 3 to recipe 1, so an old number in the list would show.
  WriteDatabase(
      dir, "DB",
      {{"Sweet & Sour Soup"}, {"Zucchini Bread", 30000}, {"Apple Pie"}});
  WriteParameters(dir, "YYYNNN", "", ".\\", {".\\DB\\"});
  RunOrdl();
  EXPECT_EQ(dir.Read("TITLES.TXT"),
            kListHead + ListLine("Apple Pie", "     1", ".\\DB\\") +
                ListLine("Sweet And Sour Soup", "     2", ".\\DB\\"));
  // Both messages appear, the one about the list first, although the re-sort runs first.
  EXPECT_EQ(
      ClosingRows(),
      (std::vector<std::string>{
          "", "A sorted list of recipes have been saved in: TITLES.TXT", "",
          "Your database(s) have been sorted and filtered.", "", ""}));
  EXPECT_FALSE(dir.Exists("TMP001.SRT"));
}

// A line break in a title shows as a space in the work file, where it would
// end the line early; the database keeps the title's own bytes.
TEST(OrdlRunTest, TitlesHoldingLineBreaksAreSortedAndKeptByteForByte) {
  ScratchDirectory dir;
  // The order depends on the break counting as a space. Carriage return and line feed both rank
  // below a space, so by its raw bytes "Cake\rZ" would come before "Cake Y"; as "CAKE Z" it comes
  // after.
  const std::string old_index = WriteDatabase(
      dir, "DB", {{"Cake\nPie"}, {"Cake\rZ"}, {"Cake Y"}, {"Apple"}});
  WriteParameters(dir, kSortAndList, "", ".\\", {".\\DB\\"});
  RunOrdl();
  const std::vector<std::string> records = Records(old_index);
  EXPECT_EQ(dir.Read("DB/INDEX.MME"),
            records[0] + records[4] + records[1] + records[3] + records[2]);
  EXPECT_EQ(dir.Read("TITLES.TXT"),
            kListHead + ListLine("Apple", "     1", ".\\DB\\") +
                ListLine("Cake Pie", "     2", ".\\DB\\") +
                ListLine("Cake Y", "     3", ".\\DB\\") +
                ListLine("Cake Z", "     4", ".\\DB\\"));
  EXPECT_EQ(
      ClosingRows(),
      (std::vector<std::string>{
          "", "A sorted list of recipes have been saved in: TITLES.TXT", "",
          "Your database(s) have been sorted and filtered.", "", ""}));
}

TEST(OrdlRunTest, ClosingLineNamesTheListInCapitals) {
  struct Case {
    // The path as ORDL.PRM has it; `folder` is the same place seen from the scratch directory, and
    // `named` is what the closing line shows.
    std::string output;
    std::string folder;
    std::string named;
  } cases[] = {
      {"C:\\lists\\", "lists", "C:\\LISTS\\TITLES.TXT"},
      {".\\", ".", "TITLES.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    ScratchDirectory dir;
    testing_support::ScopedDrive drive('C', dir.path());
    dir.MakeDirectory(c.folder);
    WriteDatabase(dir, "DB", {{"Soup"}});
    WriteParameters(dir, kListOnly, "", c.output, {".\\DB\\"});
    RunOrdl();
    // Row 5 is the message row, below the blank row 4. A list in the current directory is named
    // without a path.
    EXPECT_EQ(ordl_testing::Trimmed(5),
              "A sorted list of recipes have been saved in: " + c.named);
    // The capitals are only for the screen: the file is found in the folder under its lower-case
    // name.
    EXPECT_EQ(dir.Read(c.folder + "/TITLES.TXT"),
              kListHead + ListLine("Soup", "     1", ".\\DB\\"));
  }
}

// The real QSORT refuses a buffer size of 0 and leaves no sorted file.
class FailingSort {
 public:
  // QSORT takes its buffer size from the environment, so setting the variable makes the real
  // program fail without a substitute for it.
  FailingSort() { setenv("QSORT_BUFFER_MB", "0", 1); }
  // The variable must not outlive the case, or later sorts would fail too. The destructor clears
  // it even when a test returns early.
  ~FailingSort() { unsetenv("QSORT_BUFFER_MB"); }
};

TEST(OrdlRunTest, ASortThatFailsEndsTheRunBeforeAnyDatabaseIsTouched) {
  struct Case {
    const char* switches;
    // The section in which the error is reported: 2800 when the re-sort is asked for, 2700 for the
    // list alone. With both switches on the re-sort comes first, so it is the one that fails.
    int section;
  } cases[] = {{kSortOnly, 2800}, {kListOnly, 2700}, {kSortAndList, 2800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches);
    ScratchDirectory dir;
    const std::string old_index =
        WriteDatabase(dir, "DB", {{"Soup"}, {"Bread"}});
    // An earlier run's sorted file must not be taken for this one's.
    dir.Write("TMP001.SRT", ordl_testing::ResortLineFor("Bread", 3) + "\r\n");
    WriteParameters(dir, c.switches, "", ".\\", {".\\DB\\"});
    // It has to exist before RunOrdl, and it is destroyed at the end of each pass.
    FailingSort failing;
    RunOrdl();
    // The failure shows when the sorted file can't be opened. That works only because the stale
    // TMP001.SRT is removed before the sort; otherwise its line would be taken as the result.
    ordl_testing::ExpectErrorReport(53, c.section, "File not found");
    // Not even the backup's placeholder or INDEX.NEW may exist, since the sort comes before any
    // change in the folder.
    EXPECT_EQ(dir.List("DB"), (std::vector<std::string>{"INDEX.MME"}));
    EXPECT_EQ(dir.Read("DB/INDEX.MME"), old_index);
    EXPECT_FALSE(dir.Exists("TMP001.SRT"));
    EXPECT_FALSE(dir.Exists("TMP001.TXT"));
    EXPECT_FALSE(dir.Exists("TITLES.TXT"));
  }
}

TEST(OrdlRunTest, BackupLimitStopsAtThatDatabase) {
  ScratchDirectory dir;
  WriteDatabase(dir, "DB1", {{"Soup"}, {"Bread"}});
  const std::string full = WriteDatabase(dir, "DB2", {{"Stew"}, {"Cake"}});
  // All ten names, DL0 to DL9, are taken, so no slot is free to move a backup into.
  for (int slot = 0; slot <= 9; ++slot) {
    dir.Write("DB2/INDEXOLD.DL" + std::to_string(slot), "backup");
  }
  WriteParameters(dir, kSortAndList, "", ".\\", {".\\DB1\\", ".\\DB2\\"});
  RunOrdl();
  // The databases are handled one after the other, so DB1 is finished and stays sorted when DB2
  // stops the run.
  EXPECT_EQ(Titles(dir.Read("DB1/INDEX.MME")),
            (std::vector<std::string>{"header", "Bread", "Soup"}));
  EXPECT_EQ(dir.Read("DB2/INDEX.MME"), full);
  EXPECT_FALSE(dir.Exists("DB2/INDEX.NEW"));
  EXPECT_EQ(ordl_testing::Trimmed(12),
            "Sorry, Unable to continue ... A Maximum of 9 backups has been "
            "reached!");
  // The run ends before its clean-up, so the sorted file stays. The list would have followed the
  // last re-sort and is not written.
  EXPECT_TRUE(dir.Exists("TMP001.SRT"));
  EXPECT_FALSE(dir.Exists("TITLES.TXT"));
}

}  // namespace
