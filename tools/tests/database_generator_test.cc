/*
 * Runs GenerateDatabase into a scratch directory and judges the two files by reading their bytes
 * back. The fixture's Generate loads both into a Database, whose Recipe hands one record at a time
 * to the field readers; the tests then count or check titles, slots and status words. With quirks
 * on, the tallied oddities must turn up in a large run; with quirks off, the checked fields must
 * be free of them. A later Generate in the same test writes to the same directory, so runs are
 * compared through the copies held in Database.
 */
#include "tools/database_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tools/ascii_case.h"
#include "tools/tests/record_view.h"
#include "tools/tests/scratch_dir.h"

namespace tools {
namespace {

// Both files as read back, with the category names in the padded form that slots are compared in.
struct Database {
  std::string index;
  std::string catfile;
  std::set<std::string> table;  // significant names, padded to 11

  // Record 1 precedes the recipes and is not one of them: 101 records of 634 bytes make 100
  // recipes. An empty index gives -1, and loops over the recipes then do nothing.
  int Recipes() const { return static_cast<int>(index.size() / 634) - 1; }
  // Recipe r (1-based) is record r + 1.
  std::string_view Recipe(int r) const { return RecordAt(index, r + 1); }
};

// Brings a name to the 11 characters of a slot, so that "Pies" compares equal with or without
// trailing spaces. A longer text is cut.
std::string Padded(std::string text) {
  text.resize(11, ' ');
  return text;
}

// "Cake" for "Cakes", "Main" for "Main dish": a name the table does not
// hold that is the start of one it does.
bool IsPartOfATableName(const Database& db, const std::string& name) {
  // compare looks only at the first name.size() characters, so "Cake" matches the padded "Cakes";
  // the Padded test then excludes the entry that is the name itself. An empty name would match any
  // entry that is not blank, so the caller passes filled slots only.
  for (const std::string& entry : db.table) {
    if (entry.compare(0, name.size(), name) == 0 && Padded(name) != entry) {
      return true;
    }
  }
  return false;
}

class DatabaseGeneratorTest : public testing::Test {
 protected:
  // Uses EXPECT_TRUE because gtest's ASSERT macros return without a value and do not compile in a
  // function that returns a Database. After a failed run the files are therefore still read and
  // the test goes on.
  Database Generate(const GeneratorOptions& options) {
    std::string error;
    EXPECT_TRUE(GenerateDatabase(dir_.Path(), options, &error)) << error;
    Database db;
    db.index = ReadWholeFile(dir_.File("INDEX.MME"));
    db.catfile = ReadWholeFile(dir_.File("CATFILE.MME"));
    // The count sits at offset 1800, so it is read only from a file of full size; otherwise the
    // table stays empty.
    if (db.catfile.size() == 1802) {
      const int count = GetInt16(db.catfile, 1800);
      for (int k = 0; k < count; ++k) {
        // Entry k starts at 12 * k, so the third (k = 2) is at byte 24. The set merges equal
        // names, which lets its size show whether all of them are distinct.
        db.table.insert(Padded(FieldText(db.catfile, 12 * k, 11)));
      }
    }
    return db;
  }

  ScratchDir dir_;
};

TEST_F(DatabaseGeneratorTest, FileSizesFollowTheOptions) {
  struct Case {
    int recipes;
    int categories;
  };
  // No recipes still gives one record; 100 recipes give 101, or 64034 bytes.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{100, 40}, Case{7, 150}}) {
    SCOPED_TRACE(c.recipes);
    GeneratorOptions options;
    options.recipes = c.recipes;
    options.categories = c.categories;
    const Database db = Generate(options);
    EXPECT_EQ(db.index.size(), 634u * (c.recipes + 1));
    ASSERT_EQ(db.catfile.size(), 1802u);
    EXPECT_EQ(GetInt16(db.catfile, 1800), c.categories);
    EXPECT_EQ(db.table.size(), static_cast<size_t>(c.categories));
  }
}

TEST_F(DatabaseGeneratorTest, SameSeedSameBytesOtherSeedOtherBytes) {
  GeneratorOptions options;
  options.recipes = 300;
  options.seed = 77;
  const Database first = Generate(options);
  const Database again = Generate(options);
  EXPECT_EQ(first.index, again.index);
  EXPECT_EQ(first.catfile, again.catfile);

  options.seed = 78;
  const Database other = Generate(options);
  ASSERT_EQ(other.index.size(), first.index.size());
  // Record 1 depends on the seed as well, so it must differ by itself and not only through the
  // recipes after it.
  EXPECT_NE(other.index.substr(0, 634), first.index.substr(0, 634));
  EXPECT_NE(other.index, first.index);
  int same_titles = 0;
  for (int r = 1; r <= first.Recipes(); ++r) {
    if (TitleOf(first.Recipe(r)) == TitleOf(other.Recipe(r))) ++same_titles;
  }
  // Two seeds may give the same title at the same position by chance; the limit allows just under
  // one in ten of the 300.
  EXPECT_LT(same_titles, 30);
}

TEST_F(DatabaseGeneratorTest, OpaqueBytesDifferFromRecordToRecord) {
  GeneratorOptions options;
  options.recipes = 50;
  const Database db = Generate(options);
  std::set<std::string> fillers;
  for (int n = 1; n <= db.Recipes() + 1; ++n) {
    fillers.insert(std::string(RecordAt(db.index, n).substr(123)));
  }
  // One for each of the 50 recipes and one for record 1, so no two records share bytes 123 to 633.
  EXPECT_EQ(fillers.size(), 51u);
  EXPECT_NE(db.index.substr(0, 634), std::string(634, '\0'));
}

TEST_F(DatabaseGeneratorTest, QuirksOccurInALargeDatabase) {
  GeneratorOptions options;
  options.recipes = 4000;
  options.seed = 3;
  const Database db = Generate(options);
  ASSERT_EQ(db.Recipes(), 4000);
  // The title and status tallies and gap grow by at most one per recipe; the other slot tallies
  // can grow several times within one.
  struct Counts {
    int ampersand = 0, and_word = 0, tilde = 0, double_space = 0;
    int leading_space = 0, special = 0, digits = 0, high_bytes = 0;
    int empty_title = 0, sixty = 0, title_length_over = 0, title_tail = 0;
    int flagged = 0, negative = 0, off_table = 0, other_case = 0;
    int placeholder = 0, repeated_in_recipe = 0, gap = 0;
    int slot_length_over = 0, slot_tail = 0, repeated_title = 0;
    int partial = 0, upper_title = 0, lower_title = 0;
  } n;
  std::set<std::string> titles;
  for (int r = 1; r <= db.Recipes(); ++r) {
    const std::string_view record = db.Recipe(r);
    const std::string title = TitleOf(record);
    // A bool adds 0 or 1, so a title with two ampersands still counts once.
    n.ampersand += title.find(" & ") != std::string::npos;
    n.and_word += title.find(" and ") != std::string::npos ||
                  title.find(" AND ") != std::string::npos;
    n.tilde += title.find('~') != std::string::npos;
    n.double_space += title.find("  ") != std::string::npos;
    n.leading_space += !title.empty() && title[0] == ' ';
    n.special += title.find_first_of("_{}\"!#") != std::string::npos;
    n.digits += title.find_first_of("0123456789") != std::string::npos;
    for (char c : title) {
      // Where char is signed, a byte such as 0x82 is -126 and would never exceed 127 without the
      // cast.
      if (static_cast<uint8_t>(c) > 127) {
        ++n.high_bytes;
        break;
      }
    }
    n.empty_title += LengthByte(record, 0) == 0;
    n.sixty += LengthByte(record, 0) == 60;
    n.title_length_over += LengthByte(record, 0) > 60;
    const int title_length = LengthByte(record, 0);
    // A tail shows as something other than a space right after the significant text: for length 4
    // that is record[5], as byte 0 is the length. At 60 or more the next byte lies outside the
    // title, so the length is tested first.
    n.title_tail += title_length < 60 && record[1 + title_length] != ' ';
    // insert returns false in second when the title was already there, so the first occurrence is
    // not counted.
    n.repeated_title += !titles.insert(title).second;
    const size_t lower_letters =
        std::count_if(title.begin(), title.end(),
                      [](char c) { return c >= 'a' && c <= 'z'; });
    const size_t upper_letters =
        std::count_if(title.begin(), title.end(),
                      [](char c) { return c >= 'A' && c <= 'Z'; });
    // Needs more than five letters of one case and none of the other, which leaves out very short
    // titles and those without letters.
    n.upper_title += upper_letters > 5 && lower_letters == 0;
    n.lower_title += lower_letters > 5 && upper_letters == 0;

    const int status = StatusOf(record);
    n.flagged += status >= 30000;
    n.negative += status < 0;

    // A gap is a filled slot after an empty one, such as slots 1 and 3 filled around an empty 2.
    // seen_empty holds the first half of that pattern until a filled slot completes it.
    bool filled_after_empty = false;
    bool seen_empty = false;
    std::vector<std::string> seen;
    for (int k = 1; k <= 5; ++k) {
      const int offset = SlotOffset(k);
      const int length = LengthByte(record, offset);
      n.slot_length_over += length > 11;
      // At length 11 the next byte is the length byte of the following slot, or the status word
      // after slot 5, and must not be taken for a tail.
      n.slot_tail += length < 11 && record[offset + 1 + length] != ' ';
      const std::string slot = Padded(SlotOf(record, k));
      // Skips only after the length and tail tallies, so an empty slot with old text behind it
      // still counts as a tail.
      if (length == 0) {
        seen_empty = true;
        continue;
      }
      filled_after_empty = filled_after_empty || seen_empty;
      const std::string upper = AsciiUpper(slot);
      // Tested before the table and in any letter case, so the placeholder never adds to
      // off_table. Four spaces bring its 7 characters to the width of 11.
      if (upper == "RX_NONE    ") {
        ++n.placeholder;
      } else if (db.table.count(slot) == 0) {
        ++n.off_table;
        // The table lookup is case-sensitive, so "CAKES" is off a table that holds "Cakes". Equal
        // to its own upper case means the slot has no small letters.
        if (slot == upper) ++n.other_case;
        n.partial += IsPartOfATableName(db, SlotOf(record, k));
      }
      // Adds one for each earlier equal slot: the same name in three slots adds 0, 1 and 2, so 3
      // in all.
      for (const std::string& earlier : seen) {
        n.repeated_in_recipe += earlier == slot;
      }
      seen.push_back(slot);
    }
    n.gap += filled_after_empty;
  }
  // Only the occurrence of each oddity is required, not its rate; flagged, at the end, is the one
  // with limits on both sides.
  EXPECT_GT(n.ampersand, 0);
  EXPECT_GT(n.and_word, 0);
  EXPECT_GT(n.tilde, 0);
  EXPECT_GT(n.double_space, 0);
  EXPECT_GT(n.leading_space, 0);
  EXPECT_GT(n.special, 0);
  EXPECT_GT(n.digits, 0);
  EXPECT_GT(n.high_bytes, 0);
  EXPECT_GT(n.empty_title, 0);
  EXPECT_GT(n.sixty, 0);
  EXPECT_GT(n.title_length_over, 0);
  EXPECT_GT(n.title_tail, 0);
  EXPECT_GT(n.repeated_title, 0);
  EXPECT_GT(n.upper_title, 0);
  EXPECT_GT(n.lower_title, 0);
  EXPECT_GT(n.partial, 0);
  EXPECT_GT(n.negative, 0);
  EXPECT_GT(n.off_table, 0);
  EXPECT_GT(n.other_case, 0);
  EXPECT_GT(n.placeholder, 0);
  EXPECT_GT(n.repeated_in_recipe, 0);
  EXPECT_GT(n.gap, 0);
  EXPECT_GT(n.slot_length_over, 0);
  EXPECT_GT(n.slot_tail, 0);
  // 3% of 4000 is 120; allow for chance.
  EXPECT_GT(n.flagged, 60);
  EXPECT_LT(n.flagged, 200);
}

TEST_F(DatabaseGeneratorTest, WithoutQuirksEveryFieldIsClean) {
  GeneratorOptions options;
  options.recipes = 2000;
  options.quirks = false;
  // Flagging is separate from quirks and goes on when they are off, so it needs its own zero.
  options.flagged_percent = 0;
  const Database db = Generate(options);
  for (int r = 1; r <= db.Recipes(); ++r) {
    SCOPED_TRACE(r);
    const std::string_view record = db.Recipe(r);
    const int title_length = LengthByte(record, 0);
    ASSERT_GT(title_length, 0);
    // Must hold before the next check, where a larger length would make 60 - title_length
    // negative.
    ASSERT_LE(title_length, 60);
    // Padded with spaces only after the significant characters.
    ASSERT_EQ(record.substr(1 + title_length, 60 - title_length),
              std::string(60 - title_length, ' '));
    const std::string title = TitleOf(record);
    // Only letters and spaces pass, so digits, punctuation and bytes above 127 all fail here.
    ASSERT_EQ(title.find_first_not_of(
                  "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ "),
              std::string::npos)
        << title;
    ASSERT_EQ(title.find("  "), std::string::npos) << title;
    ASSERT_NE(title[0], ' ');
    ASSERT_EQ(title.find(" and "), std::string::npos) << title;
    bool ended = false;
    for (int k = 1; k <= 5; ++k) {
      const int offset = SlotOffset(k);
      const int length = LengthByte(record, offset);
      ASSERT_LE(length, 11);
      ASSERT_EQ(record.substr(offset + 1 + length, 11 - length),
                std::string(11 - length, ' '));
      if (length == 0) {
        ended = true;
        continue;
      }
      // Once one slot is empty, the later ones must be empty too.
      ASSERT_FALSE(ended) << "gap before slot " << k;
      // The lookup is case-sensitive, so a table name in another letter case fails as well.
      ASSERT_EQ(db.table.count(Padded(SlotOf(record, k))), 1u);
    }
    // Byte 61 is the length of slot 1. With gaps already excluded, a zero there would mean that
    // all five slots are empty.
    ASSERT_GE(LengthByte(record, 61), 1) << "recipe without category";
    const int status = StatusOf(record);
    ASSERT_GE(status, 0);
    ASSERT_LT(status, 30000);
  }
}

TEST_F(DatabaseGeneratorTest, SignificantTextsArePrintable) {
  GeneratorOptions options;
  options.recipes = 3000;
  options.seed = 12;
  const Database db = Generate(options);
  for (int r = 1; r <= db.Recipes(); ++r) {
    SCOPED_TRACE(r);
    const std::string_view record = db.Recipe(r);
    // Significant texts are printable: stale tails may hold anything, but
    // a title or name never carries control characters.
    for (char c : TitleOf(record)) ASSERT_GE(static_cast<uint8_t>(c), 32);
    for (int k = 1; k <= 5; ++k) {
      // Where char is signed, bytes above 127 are negative and would fail the limit of 32 without
      // the cast.
      for (char c : SlotOf(record, k)) ASSERT_GE(static_cast<uint8_t>(c), 32);
    }
  }
}

TEST_F(DatabaseGeneratorTest, FlaggedAndDuplicatePercentAreHonoured) {
  GeneratorOptions options;
  options.recipes = 2000;
  options.flagged_percent = 50;
  options.duplicate_percent = 0;
  options.quirks = false;
  const Database db = Generate(options);
  int flagged = 0;
  for (int r = 1; r <= db.Recipes(); ++r) {
    flagged += StatusOf(db.Recipe(r)) >= 30000;
  }
  // Half of 2000 is 1000; the limits leave 150 on either side for chance.
  EXPECT_GT(flagged, 850);
  EXPECT_LT(flagged, 1150);

  options.flagged_percent = 0;
  options.duplicate_percent = 60;
  const Database repeats = Generate(options);
  std::set<std::string> titles;
  int repeated = 0;
  for (int r = 1; r <= repeats.Recipes(); ++r) {
    EXPECT_LT(StatusOf(repeats.Recipe(r)), 30000);
    // Counts the second and later occurrences, so a title found three times adds 2.
    repeated += !titles.insert(TitleOf(repeats.Recipe(r))).second;
  }
  // Most repeats are exact; near-repeats and chance make up the rest.
  EXPECT_GT(repeated, 500);
}

TEST_F(DatabaseGeneratorTest, EmptyTableStillGivesAUsableDatabase) {
  GeneratorOptions options;
  options.categories = 0;
  options.recipes = 200;
  const Database db = Generate(options);
  EXPECT_EQ(GetInt16(db.catfile, 1800), 0);
  EXPECT_EQ(db.index.size(), 634u * 201);
}

TEST_F(DatabaseGeneratorTest, RejectsBadOptionsAndUnwritableDirectories) {
  struct Case {
    GeneratorOptions options;
    const char* complaint;
  };
  // Each case breaks one option and leaves the rest at their defaults, so the message has to name
  // that one. 151, 101 and kMaxRecipes + 1 are the first values past their upper limits, and -1 is
  // the first below zero.
  std::vector<Case> cases(5);
  cases[0].options.recipes = -1;
  cases[0].complaint = "recipes";
  cases[1].options.categories = 151;
  cases[1].complaint = "categories";
  cases[2].options.flagged_percent = 101;
  cases[2].complaint = "flagged";
  cases[3].options.duplicate_percent = -1;
  cases[3].complaint = "duplicate";
  cases[4].options.recipes = kMaxRecipes + 1;
  cases[4].complaint = "recipes";
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(GenerateDatabase(dir_.Path(), c.options, &error));
    EXPECT_NE(error.find(c.complaint), std::string::npos) << error;
  }
  // An empty answer means the options are accepted. The defaults must be, or the case of the
  // missing directory below would fail for another reason than its path.
  EXPECT_EQ(CheckOptions(GeneratorOptions{}), "");

  std::string error;
  EXPECT_FALSE(
      GenerateDatabase(dir_.File("no/such/dir"), GeneratorOptions{}, &error));
  EXPECT_NE(error.find("CATFILE.MME"), std::string::npos) << error;
}

TEST_F(DatabaseGeneratorTest, DirectoryMayEndInASeparator) {
  GeneratorOptions options;
  options.recipes = 3;
  std::string error;
  ASSERT_TRUE(GenerateDatabase(dir_.Path() + "/", options, &error)) << error;
  // Three recipes and record 1 make four records.
  EXPECT_EQ(ReadWholeFile(dir_.File("INDEX.MME")).size(), 634u * 4);
}

}  // namespace
}  // namespace tools
