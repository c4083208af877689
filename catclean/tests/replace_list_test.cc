/*
 * Drives the replace list through its file: a test writes RBRX.REP into a scratch directory, loads
 * it, looks pairs up or learns new ones, then compares the list in memory or the bytes of the
 * file. The list is one shared object reached through TheReplaceList(), so the fixture closes it
 * after each test. Records are numbered from 1 and the header is record 1, so pairs start at index
 * 2 and replace_count is one more than the number of pairs.
 */
#include "catclean/replace_list.h"

#include <gtest/gtest.h>

#include <string>

#include "catclean/tests/catclean_test_support.h"
#include "platform/screen.h"
#include "shell/program_end.h"
#include "tests/support/program_run.h"

namespace catclean {
namespace {

using catclean_testing::StartState;
using testing_support::ScratchDirectory;

const std::string kHeader = "OLDCAT     ,NEWCAT     .\r\n";

// Builds one 26-byte record: the old name padded to 11, a comma, the new name padded up to column
// 23, the period and CR LF. resize also cuts, so a name over 11 characters loses its end.
std::string Pair(const std::string& old_name, const std::string& new_name) {
  std::string record = old_name;
  record.resize(11, ' ');
  record += ',';
  record += new_name;
  record.resize(23, ' ');
  return record + ".\r\n";
}

class ReplaceListTest : public ::testing::Test {
 protected:
  void SetUp() override { StartState("NYNYNNNN"); }
  // Tests that close the list themselves get here with it already closed, so a second close has to
  // be harmless.
  void TearDown() override { CloseReplaceList(); }
  ScratchDirectory scratch_;
};

TEST_F(ReplaceListTest, MissingFileIsCreatedWithTheHeaderOnly) {
  LoadReplaceList();
  EXPECT_EQ(TheReplaceList().replace_count, 1);
  EXPECT_EQ(TheReplaceList().next_replace_record, 2);
  CloseReplaceList();
  EXPECT_EQ(scratch_.Read("RBRX.REP"), kHeader);
}

TEST_F(ReplaceListTest, LoadsPairsInFileOrderAndRewritesTheHeader) {
  scratch_.Write("RBRX.REP", "Old stuff  ,New stuff  .\r\n" +
                                 Pair("Cakez", "Cakes") + Pair("Bogus", ""));
  LoadReplaceList();
  const ReplaceList& list = TheReplaceList();
  ASSERT_EQ(list.replace_count, 3);
  EXPECT_EQ(list.old_names[2], "Cakez      ");
  EXPECT_EQ(list.new_names[2], "Cakes      ");
  EXPECT_EQ(list.old_names[3], "Bogus      ");
  EXPECT_EQ(list.new_names[3], "           ");
  CloseReplaceList();
  EXPECT_EQ(scratch_.Read("RBRX.REP"),
            kHeader + Pair("Cakez", "Cakes") + Pair("Bogus", ""));
}

TEST_F(ReplaceListTest, FindsThePairsOfAnOldNameInRecordOrder) {
  scratch_.Write("RBRX.REP", kHeader + Pair("Cakez", "Cakes") +
                                 Pair("Pyes", "Pies") + Pair("Cakez", ""));
  LoadReplaceList();
  const std::string cakez = "Cakez      ";
  // The two numbers bound the search, both ends included, and the result is a record number or 0:
  // from 3 to 4 the Cakez in record 2 is passed over and record 4 is found.
  EXPECT_EQ(NextReplacePair(cakez, 2, 4), 2);
  EXPECT_EQ(NextReplacePair(cakez, 3, 4), 4);
  EXPECT_EQ(NextReplacePair(cakez, 3, 3), 0);
  EXPECT_EQ(NextReplacePair("Pyes       ", 2, 4), 3);
  EXPECT_EQ(NextReplacePair("Cakes      ", 2, 4), 0);
  // The header is never a pair.
  EXPECT_EQ(NextReplacePair("OLDCAT     ", 1, 4), 0);
  // Four records are loaded, so this one becomes record 5 and is found without a reload.
  LearnPair("Cakez", "Tarts");
  EXPECT_EQ(NextReplacePair(cakez, 5, 5), 5);
}

TEST_F(ReplaceListTest, LearnedPairsGoToTheFileAtOnceAndApplyNext) {
  scratch_.Write("RBRX.REP", kHeader + Pair("Cakez", "Cakes"));
  LoadReplaceList();
  // Names may come bare or already padded; both are stored 11 wide.
  LearnPair("Pyes", "Pies       ");
  LearnPair("Junk       ", "");
  // Read before any close, so each LearnPair must have written its record by the time it returned.
  EXPECT_EQ(scratch_.Read("RBRX.REP"), kHeader + Pair("Cakez", "Cakes") +
                                           Pair("Pyes", "Pies") +
                                           Pair("Junk", ""));
  const ReplaceList& list = TheReplaceList();
  EXPECT_EQ(list.replace_count, 4);
  EXPECT_EQ(list.next_replace_record, 5);
  EXPECT_EQ(list.old_names[3], "Pyes       ");
  EXPECT_EQ(list.new_names[4], "           ");
}

TEST_F(ReplaceListTest, ATrailingPartialRecordIsOverwrittenByTheFirstPair) {
  scratch_.Write("RBRX.REP", kHeader + "abcd");  // 30 bytes
  LoadReplaceList();
  // 30 bytes hold one whole record of 26. The 4 left over are not counted, and the next pair goes
  // to offset 26, on top of them.
  EXPECT_EQ(TheReplaceList().replace_count, 1);
  LearnPair("Cakez", "Cakes");
  CloseReplaceList();
  EXPECT_EQ(scratch_.Read("RBRX.REP"), kHeader + Pair("Cakez", "Cakes"));
}

TEST_F(ReplaceListTest, OnlyTheMissingPeriodMakesAFileCorrupted) {
  // Comma and line end are not checked.
  scratch_.Write("RBRX.REP",
                 kHeader + "Cakez      ;Cakes      .xx" + Pair("Pyes", "Pies"));
  LoadReplaceList();
  EXPECT_EQ(TheReplaceList().replace_count, 3);
  CloseReplaceList();

  // A space stands where the period, byte 24 of the record, belongs.
  scratch_.Write("RBRX.REP", kHeader + "Cakez      ,Cakes       \r\n");
  EXPECT_THROW(LoadReplaceList(), shell::ProgramEnd);
  EXPECT_EQ(platform::RowText(4).substr(0, 72),
            "The RBRX.REP file is corrupted. If you've editted it please be "
            "sure that");
  EXPECT_EQ(platform::RowText(14).substr(0, 79),
            "Otherwise, the only alternative is to delete the RBRX.REP file "
            "and re-run RBRX.");
  EXPECT_EQ(platform::RowText(17).substr(0, 24), "RBRX has been active for");
  // The header is rewritten before the records are read.
  EXPECT_EQ(scratch_.Read("RBRX.REP").substr(0, 26), kHeader);
}

TEST_F(ReplaceListTest, AFullListLoadsButLearnsNoMore) {
  std::string file = kHeader;
  // Starts at 2 because the header takes the first place: 5,000 records are 4,999 pairs.
  for (int r = 2; r <= kMaxReplaceRecords; ++r) {
    file += Pair("Old" + std::to_string(r), "New");
  }
  scratch_.Write("RBRX.REP", file);
  LoadReplaceList();
  EXPECT_EQ(TheReplaceList().replace_count, kMaxReplaceRecords);
  EXPECT_EQ(TheReplaceList().old_names[kMaxReplaceRecords], "Old5000    ");
  // With the list full the pair is dropped without ending the program.
  LearnPair("Cakez", "Cakes");
  EXPECT_EQ(TheReplaceList().replace_count, kMaxReplaceRecords);
  CloseReplaceList();
  EXPECT_EQ(scratch_.Read("RBRX.REP"), file);
}

TEST_F(ReplaceListTest, ALongerListIsRefusedWhole) {
  std::string file = kHeader;
  for (int r = 2; r <= kMaxReplaceRecords + 1; ++r) file += Pair("Old", "New");
  scratch_.Write("RBRX.REP", file);
  EXPECT_THROW(LoadReplaceList(), shell::ProgramEnd);
  EXPECT_EQ(platform::RowText(4).substr(0, 69),
            "The RBRX.REP file holds 5,001 records. Rubrix can keep at most "
            "5,000:");
  EXPECT_EQ(platform::RowText(5).substr(0, 40),
            "the header line and 4,999 replacements. ");
  EXPECT_EQ(scratch_.Read("RBRX.REP"), file);
}

}  // namespace
}  // namespace catclean
