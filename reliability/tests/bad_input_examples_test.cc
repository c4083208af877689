// The bad-input cases on inputs chosen by hand: the edges of each reader
// that a random campaign may take long to hit.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "reliability/bad_input_cases.h"
#include "tools/record_layout.h"

namespace reliability {
namespace {

constexpr int kRecord = tools::kRecordSize;

// Record 1 of an index, which holds no title; the titles start at record 2.
std::string Header() { return std::string(kRecord, '\x05'); }

// The seed goes up by one per title, so no two records are made with the same one. An empty list
// gives the header alone.
std::string IndexWithTitles(const std::vector<std::string>& titles) {
  std::string index = Header();
  uint32_t seed = 1;
  for (const std::string& title : titles) {
    index += tools::MakeRecord(title, {"Cakes", "Mystery"}, 0, seed++);
  }
  return index;
}

// Records count from 1 and the header is record 1: in an index of "A" and "B", record 2 is "A" and
// record 3 is "B". Offset 0 is the title's length byte and 61 the category's. One byte replaces
// one byte, so the later records stay in place.
std::string WithLengthByte(std::string index, int record, int offset,
                           int value) {
  index.replace(static_cast<size_t>(record - 1) * kRecord + offset, 1, 1,
                static_cast<char>(value));
  return index;
}

// The count is written as given, whatever the number of names, so it can contradict the three that
// are there. It has to go in before the resize, which may cut the file: size 1801 takes off the
// last byte of the usual 1802.
std::string CategoryFile(int16_t count, size_t size = 1802) {
  std::string file = tools::MakeCategoryFile({"Cakes", "Soups", "Breads"});
  tools::PutInt16(&file, tools::kCategoryCountOffset, count);
  file.resize(size, ' ');
  return file;
}

// Each record is 26 bytes: two names padded to 11, the comma between them, the period and the line
// end. Another character in place of the period keeps the length, so only that mark is wrong.
std::string ReplaceRecords(int count, char period = '.') {
  std::string list;
  for (int r = 0; r < count; ++r) {
    list += std::string("Mystery    ,Cakes      ") + period + "\r\n";
  }
  return list;
}

// The leading byte is not part of the file under test: the examples pass 0 where they expect ORDL
// and 1 where they expect TWNL. An empty sorted file is therefore an input of one byte.
std::string SortedFile(char program, const std::string& lines) {
  return std::string(1, program) + lines;
}

struct Example {
  const char* name;
  BadInputCase run;
  std::string bytes;
  const char* outcome;  // as the case names it
};

// Failures name the case, not its bytes.
void PrintTo(const Example& c, std::ostream* os) { *os << c.name; }

class BadInputExampleTest : public testing::TestWithParam<Example> {};

// An empty problem means the promise was kept; the outcome also pins down how the run ended. An
// input that should be refused but is quietly accepted fails on the second check even when the
// first one passes.
TEST_P(BadInputExampleTest, EndsAsPromised) {
  const Example& example = GetParam();
  const CaseResult result = example.run(example.bytes);
  EXPECT_EQ(result.problem, "");
  EXPECT_EQ(result.outcome, example.outcome);
}

// An index is tried on all three programs, so its outcome names each of them in this order.
const char kAllFinished[] = "RBRX finished, ORDL finished, TWNL finished";

// Several examples stand on both sides of a limit: 5000 replace records finish and 5001 stop, a
// category count of 150 finishes and 151 gives error 63. A negative count finishes too. The sorted
// lines carry 120 characters of text and then a record number; a missing number, 0, one past the
// index and one too large for 32 bits must all end in the same error 63. Whoever moves a limit in
// a reader has to move both of its neighbours here.
INSTANTIATE_TEST_SUITE_P(
    Edges, BadInputExampleTest,
    testing::Values(
        Example{"IndexShorterThanOneRecord", IndexCase, std::string(100, 'x'),
                kAllFinished},
        Example{"IndexOfTheHeaderAlone", IndexCase, Header(), kAllFinished},
        Example{"IndexWithATrailingPart", IndexCase,
                IndexWithTitles({"Soup", "apple pie"}) + std::string(98, 'z'),
                kAllFinished},
        Example{"TitleLengthBytesAbove60", IndexCase,
                WithLengthByte(WithLengthByte(IndexWithTitles({"A", "B"}), 2, 0,
                                              200),
                               3, 0, 255),
                kAllFinished},
        Example{"CategoryLengthBytesAbove11", IndexCase,
                WithLengthByte(IndexWithTitles({"Cake"}), 2, 61, 255),
                kAllFinished},
        Example{"TitlesHoldingEscapesAndBells", IndexCase,
                IndexWithTitles({"\x1b[2J\a Cake", "\x1b]0;owned\a", "\x1b"}),
                kAllFinished},
        Example{"TitleHoldingALineFeed", IndexCase,
                IndexWithTitles({"Cake\r\nPie", "Soup", "Cake\rZ", "Cake Y",
                                 "\nLeading"}),
                kAllFinished},
        Example{"CategoryFileWithoutItsCount", CategoryFileCase,
                CategoryFile(3, 1801), "RBRX error report 62"},
        Example{"CategoryCountAbove150", CategoryFileCase, CategoryFile(151),
                "RBRX error report 63"},
        Example{"CategoryCountNegative", CategoryFileCase, CategoryFile(-1),
                "RBRX finished"},
        Example{"CategoryCountOf150", CategoryFileCase, CategoryFile(150),
                "RBRX finished"},
        Example{"ReplaceListOfAPartialRecord", ReplaceListCase,
                std::string(30, '.'), "RBRX finished"},
        Example{"ReplaceListWithoutAPeriod", ReplaceListCase,
                ReplaceRecords(3, ';'), "RBRX stopped"},
        Example{"ReplaceListOf5000Records", ReplaceListCase,
                ReplaceRecords(5000), "RBRX finished"},
        Example{"ReplaceListOf5001Records", ReplaceListCase,
                ReplaceRecords(5001), "RBRX stopped"},
        Example{"ParameterFileEmpty", ParameterFileCase, std::string(1, '\0'),
                "RBRX finished"},
        Example{"ParameterFileCutAfterItsOutputPath", ParameterFileCase,
                "\x01N\r\nY\r\nN\r\nN\r\nN\r\nN\r\n" + std::string(15, ' ') +
                    "\r\n.\\\r\n",
                "ORDL finished"},
        Example{"ColorsAbove15", ColorsCase, std::string(8, '\xff'),
                "RBRX finished"},
        Example{"ColorsBlinkingAndShort", ColorsCase, "\x1f\x10\x11",
                "RBRX finished"},
        Example{"SortedFileEmptyForTwnl", SortedFileCase, SortedFile(1, ""),
                "TWNL finished"},
        Example{"SortedLineWithoutANumber", SortedFileCase,
                SortedFile(0, std::string(120, 'A') + "\r\n"),
                "ORDL error report 63"},
        Example{"SortedLineNamingRecordZero", SortedFileCase,
                SortedFile(0, std::string(120, 'A') + " 0 \r\n"),
                "ORDL error report 63"},
        Example{"SortedLineBeyondTheIndex", SortedFileCase,
                SortedFile(0, std::string(120, 'A') + " 14 \r\n"),
                "ORDL error report 63"},
        Example{"SortedLineWithAHugeNumber", SortedFileCase,
                SortedFile(0, std::string(120, 'A') + " 99999999999 \r\n"),
                "ORDL error report 63"},
        Example{"KeysOfAnOverlongSequence", KeyDecoderCase,
                "\x01\x00\x1b[" + std::string(5000, '1') + "~x", "keys"},
        Example{"KeysCutInsideUtf8", KeyDecoderCase,
                std::string("\x01\x00\xe2\x95", 4) + "\x90\xc3", "keys"}),
    [](const testing::TestParamInfo<Example>& param_info) {
      // Becomes part of the test's name, so each example needs a name of its own made of letters,
      // digits or underscores; googletest rejects duplicates and other characters.
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace reliability
