/*
 * Runs the program on small databases in a scratch folder and checks the files and the screen it
 * leaves. A test writes parameters and databases, keeps the old index bytes, runs, then compares
 * reports, index and backups with text built by the helpers. Where the run stops to ask about a
 * category, a scripted run checks the progress screen and supplies the keys. Of the eight
 * parameter letters, the first turns on the list of recipes without categories, the second the
 * cleaning, and the other six are the category rules.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catclean/rbrx_profile.h"
#include "catclean/tests/run_fixture.h"
#include "platform/ascii.h"
#include "shell/furniture.h"
#include "tests/support/program_run.h"

namespace catclean {
namespace {

using catclean_testing::EntryLine;
using catclean_testing::kRecord;
using catclean_testing::Line;
using catclean_testing::Recipe;
using catclean_testing::RunTest;
using shell::Fit;
using testing_support::ProgramRun;

// The head of CAT.TXT for option letters TitleMatch to AddNoneCategory.
std::string ReportHead(const std::string& v) {
  const char* labels[] = {
      "Enable title match feature ?                         : <",
      "Enable search/replace feature ?                      : <",
      "Remove invalid categories from recipes ?             : <",
      "Change subset categories ?                           : <",
      "Remove duplicate categories within a recipe ?        : <",
      "Add category Rx_none to recipes with no categories ? : <",
  };
  std::string head;
  // v leaves out the two switches in front, so the parameters YYYNYYYY are given here as YNYYYY.
  for (int i = 0; i < 6; ++i) {
    head += std::string(labels[i]) + v[i] + ">\r\n\r\n";
  }
  head += "\r\n";
  head += std::string("Title") + std::string(56, ' ') + "Number Database\r\n";
  head += std::string("-----") + std::string(56, ' ') + "------ --------\r\n";
  return head;
}

// Old slots are given with their gaps, as in blank, blank, Soups, because the report shows them as
// stored; new ones are given closed up.
std::string Changed(const std::string& title, const std::string& number,
                    const std::string& directory,
                    const std::vector<std::string>& old_slots,
                    const std::vector<std::string>& new_slots) {
  return EntryLine(title, number, directory) + "\r\n" +
         "Old Categories: " + Line(old_slots) + "\r\n" +
         "New Categories: " + Line(new_slots) + "\r\n\r\n";
}

const std::string kNoCategoryHead =
    "      The following recipes contain no category:\r\n\r\n\r\n" +
    std::string("Title") + std::string(56, ' ') + "Number Database\r\n" +
    "-----" + std::string(56, ' ') + "------ --------\r\n\r\n";

// The categories of recipe record n of an index image.
std::vector<std::string> Slots(const std::string& index, int n) {
  std::vector<std::string> slots;
  for (int k = 0; k < 5; ++k) {
    // Records count from 1 and the first is the header, so recipe 1 is n = 2. Slot k has its
    // length byte at 61 + 12 * k and its text right behind.
    const size_t at = static_cast<size_t>(n - 1) * kRecord + 61 + 12 * k;
    // A plain char may be signed, and a length byte of 128 or more would then become a huge
    // size_t.
    slots.push_back(
        index.substr(at + 1, static_cast<unsigned char>(index[at])));
  }
  while (!slots.empty() && slots.back().empty()) slots.pop_back();
  return slots;
}

// Every byte but the category slots carried over from the old index.
void ExpectCarried(const std::string& old_index, const std::string& new_index) {
  // The loop below reads both images by the old one's size, so the sizes have to agree first. A
  // fatal failure leaves this helper but not the calling test.
  ASSERT_EQ(new_index.size(), old_index.size());
  EXPECT_EQ(new_index.substr(0, kRecord), old_index.substr(0, kRecord));
  for (size_t at = kRecord; at < old_index.size(); at += kRecord) {
    EXPECT_EQ(new_index.substr(at, 61), old_index.substr(at, 61));
    EXPECT_EQ(new_index.substr(at + 121, kRecord - 121),
              old_index.substr(at + 121, kRecord - 121))
        << "record " << at / kRecord + 1;
  }
}

class CleaningRunTest : public RunTest {};

// DB1's six recipes and DB2's two make the 8 of the summary. Apple Pie alone stays unchanged: its
// title places a second Pies, which goes again as a duplicate. That leaves 7 of 8, or 87.50 %.
TEST_F(CleaningRunTest, TwoDatabasesCleanedReportedListedAndReplaced) {
  scratch_.MakeDirectory("OUT");
  // List and cleaning are on, with the rules except search and replace, so no question stops the
  // run.
  WriteParameters("YYYNYYYY", ".\\OUT\\", {".\\DB1\\", ".\\DB2\\"});
  const std::string old1 =
      WriteDatabase("DB1", {"Cakes", "Pies", "Main dish", "Soups"},
                    {
                        {"Chocolate Cake", {}},
                        {"Apple Pie", {"Pies"}},
                        {"Beef stew", {"Bogus", "Main dish"}},
                        {"Plain water", {}},
                        {"Tomato soup", {"Rx_none"}, 30000},
                        {"Mystery", {"", "", "Soups"}},
                    });
  const std::string old2 = WriteDatabase(
      "DB2", {"Breads"}, {{"Corn bread", {}}, {"Rolls", {"Breads", "Breads"}}});
  ASSERT_TRUE(Run());

  EXPECT_EQ(
      scratch_.Read("OUT/CAT.TXT"),
      ReportHead("YNYYYY") +
          Changed("Chocolate Cake", "1", ".\\DB1\\", {}, {"Cakes"}) +
          Changed("Beef stew", "3", ".\\DB1\\", {"Bogus", "Main dish"},
                  {"Main dish"}) +
          Changed("Plain water", "4", ".\\DB1\\", {}, {"Rx_none"}) +
          Changed("Tomato soup", "5", ".\\DB1\\", {"Rx_none"}, {"Soups"}) +
          Changed("Mystery", "6", ".\\DB1\\", {"", "", "Soups"}, {"Soups"}) +
          Changed("Corn bread", "1", ".\\DB2\\", {}, {"Breads"}) +
          Changed("Rolls", "2", ".\\DB2\\", {"Breads", "Breads"}, {"Breads"}) +
          "\r\n7 recipes had their categories zapped.\r\n");
  // The list is judged after cleaning: Chocolate Cake, Tomato soup and Corn bread got a category
  // from their titles, so Plain water, left with the placeholder, is the one entry.
  EXPECT_EQ(scratch_.Read("OUT/NOCAT.TXT"),
            kNoCategoryHead + EntryLine("Plain water", "4", ".\\DB1\\") +
                "\r\n" + "\r\n1 recipes have no categories.\r\n");

  const std::string new1 = scratch_.Read("DB1/INDEX.MME");
  ExpectCarried(old1, new1);
  EXPECT_EQ(Slots(new1, 2), std::vector<std::string>{"Cakes"});
  EXPECT_EQ(Slots(new1, 3), std::vector<std::string>{"Pies"});
  EXPECT_EQ(Slots(new1, 5), std::vector<std::string>{"Rx_none"});
  EXPECT_EQ(Slots(new1, 6), std::vector<std::string>{"Soups"});
  ExpectCarried(old2, scratch_.Read("DB2/INDEX.MME"));
  EXPECT_EQ(scratch_.Read("DB1/INDEXOLD.RX0"), old1);
  EXPECT_EQ(scratch_.Read("DB2/INDEXOLD.RX0"), old2);
  // The listing also shows that no INDEX.NEW stays behind after a good run.
  EXPECT_EQ(
      scratch_.List("DB1"),
      (std::vector<std::string>{"CATFILE.MME", "INDEX.MME", "INDEXOLD.RX0"}));
  // The replace list is created with its header record even though search and replace is off.
  EXPECT_EQ(scratch_.Read("RBRX.REP"), "OLDCAT     ,NEWCAT     .\r\n");

  EXPECT_EQ(Row(4), "");
  EXPECT_EQ(Row(5),
            "A list of recipes with no categories have been saved in: "
            "NOCAT.TXT");
  EXPECT_EQ(Row(8), "In your Meal-Master (tm) 8.0x database(s)  ...");
  EXPECT_EQ(Row(10),
            "7 out of 8 recipes (i.e.: 87.50 %) had their categories zapped.");
  EXPECT_EQ(Row(12), "A report has been saved in: CAT.TXT");
  // Cut to the fixed 24 characters, since the time behind them differs between runs.
  EXPECT_EQ(Row(14).substr(0, 24), "RBRX has been active for");
}

// Search and replace is the one rule on, so the title Tea cake places nothing. Cakez is asked
// about in Scones; the pick is learned and settles Cakez in Muffins without a question, which
// leaves Bogus to ask about there.
TEST_F(CleaningRunTest, ProgressScreenWhileTheRunAsks) {
  WriteParameters("NYNYNNNN", ".\\", {".\\"});
  WriteDatabase("", {"Cakes", "Pies", "Tarts"},
                {{"Tea cake", {"Pies"}},
                 {"Scones", {"Cakez"}},
                 {"Muffins", {"Cakez", "Bogus"}}});
  ProgramRun run(RbrxProfile());
  run.StartProcessing()
      .Check([] {
        // The picker's box stands to the right of these lines.
        EXPECT_EQ(ProgramRun::Row(4).substr(0, 64),
                  Fit("Zapping categories in Database File  1:", 64));
        EXPECT_EQ(ProgramRun::Row(5).substr(0, 64),
                  Fit("     .\\INDEX.MME...", 64));
        EXPECT_EQ(
            ProgramRun::Row(7).substr(0, 64),
            Fit("A current backup will be saved as .\\INDEXOLD.RX0 ...", 64));
        EXPECT_EQ(ProgramRun::Row(11).substr(12, 44),
                  "\xba Recipes processed         :           2  \xba");
        // 75.00% is record 3 of 4, header included; recipe 2 of 3 would give 66.67%. The label in
        // front stays blank with a single database.
        EXPECT_EQ(ProgramRun::Row(12).substr(12, 44),
                  "\xba                           :       75.00% \xba");
        EXPECT_EQ(Row(16), "Recipe  : Scones");
        EXPECT_EQ(Row(17),
                  "Category: Cakez       does not exist on the category "
                  "table.");
      })
      .Key(testing_support::kDown)
      .Key(testing_support::kEnter)  // Cakez becomes Cakes, learned
      .Check([] { EXPECT_EQ(Row(16), "Recipe  : Muffins"); })
      .Key("s");  // Bogus deleted
  ASSERT_TRUE(run.Run());
  // A deleted category is learned too, as a pair with a blank second field.
  EXPECT_EQ(scratch_.Read("RBRX.REP"),
            "OLDCAT     ,NEWCAT     .\r\nCakez      ,Cakes      .\r\n"
            "Bogus      ,           .\r\n");
  const std::string report = scratch_.Read("CAT.TXT");
  EXPECT_NE(report.find(
                Changed("Muffins", "3", ".\\", {"Cakez", "Bogus"}, {"Cakes"})),
            std::string::npos);
  EXPECT_EQ(Slots(scratch_.Read("INDEX.MME"), 3),
            std::vector<std::string>{"Cakes"});
  EXPECT_EQ(Row(8),
            "2 out of 3 recipes (i.e.: 66.67 %) had their categories zapped.");
}

// With cleaning off, the stored slots are judged as they are. Plain is listed because slot 1 holds
// the placeholder, whatever its case, though Cakes follows; Odd has a blank slot 1 with Cakes
// behind it and is not listed. Gone has no category either, but with its 30000 it is left out.
TEST_F(CleaningRunTest, OnlyTheListLeavesTheDatabasesAlone) {
  WriteParameters("YNYYYYYY", ".\\", {".\\DB1\\"});
  const std::string old1 = WriteDatabase("DB1", {"Cakes"},
                                         {{"Chocolate Cake", {}},
                                          {"Plain", {"rx_NONE", "Cakes"}},
                                          {"Gone", {}, 30000},
                                          {"Odd", {"", "Cakes"}},
                                          {"Empty", {}}});
  ASSERT_TRUE(Run());
  EXPECT_EQ(scratch_.Read("DB1/INDEX.MME"), old1);
  EXPECT_EQ(scratch_.List("DB1"),
            (std::vector<std::string>{"CATFILE.MME", "INDEX.MME"}));
  EXPECT_FALSE(scratch_.Exists("CAT.TXT"));
  EXPECT_FALSE(scratch_.Exists("RBRX.REP"));
  EXPECT_EQ(scratch_.Read("NOCAT.TXT"),
            kNoCategoryHead + EntryLine("Chocolate Cake", "1", ".\\DB1\\") +
                "\r\n" + EntryLine("Plain", "2", ".\\DB1\\") + "\r\n" +
                EntryLine("Empty", "5", ".\\DB1\\") + "\r\n" +
                "\r\n3 recipes have no categories.\r\n");
  EXPECT_EQ(Row(5),
            "A list of recipes with no categories have been saved in: "
            "NOCAT.TXT");
  EXPECT_EQ(Row(6), "");
  EXPECT_EQ(Row(7).substr(0, 24), "RBRX has been active for");
}

// The closing line stands on row 5 here, not on row 7 as after a list, because no saved file is
// announced.
TEST_F(CleaningRunTest, BothSwitchesOffWriteNothing) {
  WriteParameters("NNYYYYYY", ".\\", {".\\DB1\\"});
  const std::string old1 = WriteDatabase("DB1", {"Cakes"}, {{"Pie", {}}});
  ASSERT_TRUE(Run());
  EXPECT_EQ(scratch_.List(), (std::vector<std::string>{"DB1", "RBRX.PRM"}));
  EXPECT_EQ(scratch_.Read("DB1/INDEX.MME"), old1);
  EXPECT_EQ(Row(4), "");
  EXPECT_EQ(Row(5).substr(0, 24), "RBRX has been active for");
}

// The false leaves the category file out. The run fails on it after reserving the backup name and
// copying the header record, hence an empty INDEXOLD.RX0 and a one-record INDEX.NEW beside the
// untouched index.
TEST_F(CleaningRunTest, MissingCategoryFileEndsInTheErrorReport) {
  WriteParameters("YYNNYNNN", ".\\", {".\\DB1\\"});
  const std::string old1 =
      WriteDatabase("DB1", {}, {{"Pie", {"Bogus"}}}, false);
  // Run() still returns true: the error is reported on the screen and the program ends in the
  // ordinary way.
  ASSERT_TRUE(Run());
  EXPECT_EQ(Row(5), "An error has occured:  53 ,in section:  2700");
  EXPECT_EQ(Row(7), "The error reported was: \"File not found\"");
  EXPECT_EQ(Row(10).substr(0, 24), "RBRX has been active for");
  // Below the report: which file, and why.
  EXPECT_EQ(Row(11), "");
  EXPECT_EQ(Row(12), ".\\DB1\\CATFILE.MME: No such file or directory");
  EXPECT_EQ(scratch_.Read("DB1/INDEX.MME"), old1);
  // The reserved backup name and the begun new index stay behind.
  EXPECT_EQ(scratch_.Read("DB1/INDEXOLD.RX0"), "");
  EXPECT_EQ(scratch_.Read("DB1/INDEX.NEW"), old1.substr(0, kRecord));
  EXPECT_FALSE(scratch_.Exists("NOCAT.TXT"));
}

// The cause under the report takes the rows it needs: a long folder name
// pushes it past column 80.
TEST_F(CleaningRunTest, TheCauseOfAnErrorWrapsOntoTheNextRow) {
  // With 49 letters the text as far as "or" takes 2 + 49 + 1 + 28 = 80 characters and fills the
  // row exactly; "directory" would bring it to 90.
  const std::string folder(49, 'F');
  WriteParameters("YYNNYNNN", ".\\", {".\\" + folder + "\\"});
  WriteDatabase(folder, {}, {{"Pie", {"Bogus"}}}, false);
  ASSERT_TRUE(Run());
  EXPECT_EQ(Row(5), "An error has occured:  53 ,in section:  2700");
  EXPECT_EQ(Row(12), ".\\" + folder + "\\CATFILE.MME: No such file or");
  EXPECT_EQ(Row(13), "directory");
  EXPECT_EQ(Row(14), "");
}

// Whenever more than one database is processed the percentage is labelled
// as the current database's own, however the second one is written.
TEST_F(CleaningRunTest,
       ThePercentageIsLabelledWhenSeveralDatabasesAreProcessed) {
  // Leads to the same BIG folder, up one level and back down through the scratch folder's own
  // name.
  const std::string parent =
      "..\\" +
      platform::AsciiUpper(
          std::filesystem::path(scratch_.path()).filename().string()) +
      "\\BIG\\";
  // Ten entries fill the first page, so the one pushed after them, entry 11, opens the next, with
  // blank entries between the two databases.
  std::vector<std::string> next_page(10, "");
  next_page[0] = ".\\DB1\\";
  next_page.push_back(".\\BIG\\");
  const struct {
    const char* name;
    std::vector<std::string> entries;
    std::string label;  // row 12 from column 15
  } cases[] = {
      {"OneDatabase", {".\\BIG\\"}, std::string(26, ' ') + ":"},
      {"SecondInTheParentFolder",
       {".\\DB1\\", parent},
       "(% for this database only):"},
      {"SecondInTheCurrentDirectory",
       {".\\DB1\\", ".\\BIG\\"},
       "(% for this database only):"},
      {"SecondOnTheNextPage", next_page, "(% for this database only):"},
  };
  // The cases share one scratch folder, so the databases are written anew for each. Esc leaves
  // Cakez unlearned, and the next case stops at Muffins again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteParameters("NYNYNNNN", ".\\", c.entries);
    WriteDatabase("DB1", {"Cakes"}, {{"Tea cake", {"Cakes"}}});
    // The picker waits in the second database, on its second recipe.
    WriteDatabase(
        "BIG", {"Cakes"},
        {{"Scones", {"Cakes"}}, {"Muffins", {"Cakez"}}, {"Buns", {}}});
    ProgramRun run(RbrxProfile());
    run.StartProcessing()
        .Check([&] {
          EXPECT_EQ(Row(16), "Recipe  : Muffins");
          EXPECT_EQ(ProgramRun::Row(12).substr(14, 27), c.label);
          // Record 3 of the 4 in BIG, header included; the records of DB1 do not enter into it.
          EXPECT_EQ(ProgramRun::Row(12).substr(47, 7), " 75.00%");
        })
        .Key(testing_support::kEsc);
    ASSERT_TRUE(run.Run());
  }
}

// The second record ends in a comma where the header has a period. The run stops after CAT.TXT has
// been created but before its head is written, so the report exists and is empty, and DB1 gets no
// backup.
TEST_F(CleaningRunTest, CorruptedReplaceListStopsBeforeAnyDatabase) {
  WriteParameters("NYNNNNNN", ".\\", {".\\DB1\\"});
  const std::string old1 = WriteDatabase("DB1", {"Cakes"}, {{"Pie", {}}});
  scratch_.Write("RBRX.REP",
                 "OLDCAT     ,NEWCAT     .\r\nCakez      ,Cakes      ,\r\n");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Row(4),
            "The RBRX.REP file is corrupted. If you've editted it please be "
            "sure that");
  EXPECT_EQ(scratch_.Read("CAT.TXT"), "");
  EXPECT_EQ(scratch_.List("DB1"),
            (std::vector<std::string>{"CATFILE.MME", "INDEX.MME"}));
}

// Without recipes the index is still replaced and backed up, and 0 out of 0 prints as 0.00 %
// instead of dividing by zero.
TEST_F(CleaningRunTest, HeaderOnlyDatabaseIsStillReplaced) {
  WriteParameters("NYNNNNNN", ".\\", {".\\DB1\\"});
  const std::string old1 = WriteDatabase("DB1", {"Cakes"}, {});
  ASSERT_TRUE(Run());
  EXPECT_EQ(scratch_.Read("DB1/INDEX.MME"), old1);
  EXPECT_EQ(scratch_.Read("DB1/INDEXOLD.RX0"), old1);
  EXPECT_EQ(
      scratch_.Read("CAT.TXT"),
      ReportHead("NNNNNN") + "\r\n0 recipes had their categories zapped.\r\n");
  EXPECT_EQ(Row(8),
            "0 out of 0 recipes (i.e.:  0.00 %) had their categories zapped.");
}

// The backup lines stand where RBRX's screen has them: the name the new
// backup will have on row 7, the oldest one of the series on row 15.
TEST_F(CleaningRunTest, BackupLinesWhileTheRunAsks) {
  WriteParameters("NYNYNNNN", ".\\", {".\\"});
  WriteDatabase("", {"Cakes"}, {{"Scones", {"Cakez"}}});
  // Takes the first backup name in advance. The run moves this file up to RX1 and uses RX0 for its
  // own backup.
  scratch_.Write("INDEXOLD.RX0", "an earlier backup");
  ProgramRun run(RbrxProfile());
  run.StartProcessing()
      .Check([] {
        EXPECT_EQ(
            ProgramRun::Row(7).substr(0, 64),
            Fit("A current backup will be saved as .\\INDEXOLD.RX0 ...", 64));
        EXPECT_EQ(ProgramRun::Row(15).substr(0, 64),
                  Fit("Your Oldest backup is: .\\INDEXOLD.RX1", 64));
        EXPECT_EQ(Row(16), "Recipe  : Scones");
      })
      .Key("s");
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(scratch_.Read("INDEXOLD.RX1"), "an earlier backup");
}

// The placeholder rule alone is on, so Pie goes from no category to Rx_none, 1 of 1. The field is
// five characters wide, as 87.50 shows, and 100.00 needs six; the percent sign in front marks the
// overflow.
TEST_F(CleaningRunTest, EveryRecipeChangedPrintsTheOverflowedPercentage) {
  WriteParameters("NYNNNNNY", ".\\", {".\\DB1\\"});
  WriteDatabase("DB1", {"Cakes"}, {{"Pie", {}}});
  // A second run finds the first run's backup and keeps it as slot 1.
  const std::string original = scratch_.Read("DB1/INDEX.MME");
  ASSERT_TRUE(Run());
  EXPECT_EQ(
      Row(8),
      "1 out of 1 recipes (i.e.: %100.00 %) had their categories zapped.");
  EXPECT_EQ(Row(10), "A report has been saved in: CAT.TXT");
  const std::string cleaned = scratch_.Read("DB1/INDEX.MME");
  // Rx_none is already in place, so nothing changes, yet the index is replaced all the same: the
  // first run's result becomes RX0 and the original moves to RX1.
  ASSERT_TRUE(Run());
  EXPECT_EQ(Row(8),
            "0 out of 1 recipes (i.e.:  0.00 %) had their categories zapped.");
  EXPECT_EQ(scratch_.Read("DB1/INDEXOLD.RX1"), original);
  EXPECT_EQ(scratch_.Read("DB1/INDEXOLD.RX0"), cleaned);
}

}  // namespace
}  // namespace catclean
