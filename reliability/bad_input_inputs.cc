/*
 * Makes random inputs for the bad-input cases, mostly files of the right layout with some damage,
 * so that runs get past the first checks of a reader. The larger generators follow one pattern:
 * now and then pure noise, otherwise a built file whose bytes may be scattered, cut short or added
 * to. The choices are drawn from the Random passed in, so its state determines the input.
 * RandomParameterFile and RandomSortedFile begin with the byte by which their case picks the
 * program.
 */
#include "reliability/bad_input_inputs.h"

#include <vector>

#include "mmdb/work_file_line.h"
#include "tools/record_layout.h"

namespace reliability {
namespace {

constexpr int kRecord = tools::kRecordSize;

// Gives 0 to n - 1. n must be above zero, since the remainder by 0 is undefined.
int Below(Random& random, int n) {
  return static_cast<int>(random() % static_cast<uint64_t>(n));
}

bool OneIn(Random& random, int n) { return Below(random, n) == 0; }

char AnyByte(Random& random) { return static_cast<char>(random() & 0xff); }

std::string RandomBytes(Random& random, int most) {
  // The + 1 makes a length of exactly `most` possible, as well as an empty result.
  std::string bytes(static_cast<size_t>(Below(random, most + 1)), '\0');
  for (char& c : bytes) c = AnyByte(random);
  return bytes;
}

// Control bytes, escape sequences and high bytes are what titles and
// names hold after a transfer went wrong.
std::string OddText(Random& random, int most) {
  static const char* const kPieces[] = {
      "Cake", " and ", " & ", "~", "!",  "#",    "  ",  "\x1b[2J", "\a", "\r\n",
      "\x82", "\xff",  "\t",  ",", "\"", "Soup", "AND", "\x1b",    "\0"};
  std::string text;
  const int pieces = Below(random, 8);
  for (int i = 0; i < pieces; ++i) {
    const char* piece = kPieces[Below(random, std::size(kPieces))];
    // As a C string the "\0" piece is empty and would add nothing, so a piece that starts with NUL
    // is turned into one NUL byte.
    text += piece[0] ? std::string(piece) : std::string(1, '\0');
  }
  // The cut may fall inside a piece and leave, for example, an escape sequence without its end.
  if (static_cast<int>(text.size()) > most) text.resize(most);
  return text;
}

// A few bytes of `bytes` set to random values.
void Scatter(Random& random, std::string* bytes, int most) {
  // Keeps the remainder below from being taken by zero.
  if (bytes->empty()) return;
  const int count = Below(random, most + 1);
  for (int i = 0; i < count; ++i) {
    (*bytes)[random() % bytes->size()] = AnyByte(random);
  }
}

void Truncate(Random& random, std::string* bytes) {
  // The new length is 0 to size - 1, so a file that is not empty loses at least one byte.
  if (!bytes->empty()) bytes->resize(random() % bytes->size());
}

std::vector<std::string> Names(Random& random, int count) {
  static const char* const kNames[] = {
      "Cakes",   "Main dish", "Soups", "Breads", "Desserts", "Rx_none",
      "Mystery", "cakes",     "Cake",  "Pies",   "Main",     "Beverages"};
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    // A quarter are odd texts of up to 11 bytes. The fixed names mix the entries of the cases' own
    // table with near misses such as "cakes" and "Cake".
    names.push_back(OneIn(random, 4)
                        ? OddText(random, 11)
                        : kNames[Below(random, std::size(kNames))]);
  }
  return names;
}

}  // namespace

std::string RandomIndex(Random& random) {
  if (OneIn(random, 10)) return RandomBytes(random, 3 * kRecord);
  std::string index(kRecord, '\0');
  tools::FillPseudoRandom(&index, 0, kRecord, random());
  const int recipes = Below(random, 12);
  for (int n = 0; n < recipes; ++n) {
    const std::string title = OneIn(random, 2) ? OddText(random, 70) : "Cake";
    std::string record =
        tools::MakeRecord(title, Names(random, Below(random, 6)),
                          static_cast<int16_t>(OneIn(random, 3) ? random() : 0),
                          static_cast<uint32_t>(random()));
    // Length bytes that disagree with their fields.
    if (OneIn(random, 3)) {
      const int lengths[] = {0, 60, 61, 200, 255};
      record[0] = static_cast<char>(lengths[Below(random, 5)]);
    }
    if (OneIn(random, 3)) {
      const int lengths[] = {0, 11, 12, 255};
      record[tools::SlotOffset(1 + Below(random, 5))] =
          static_cast<char>(lengths[Below(random, 4)]);
    }
    if (OneIn(random, 4)) Scatter(random, &record, 20);
    index += record;
  }
  // At most one byte short of a record, so this leaves a partial record at the end and never adds
  // a whole one.
  if (OneIn(random, 4)) index += RandomBytes(random, kRecord - 1);
  if (OneIn(random, 8)) Truncate(random, &index);
  return index;
}

std::string RandomCategoryFile(Random& random) {
  // Up to 2000 bytes, so the noise falls on both sides of the 1802 that CategoryFileCase needs for
  // a whole count.
  if (OneIn(random, 8)) return RandomBytes(random, 2000);
  std::string file = tools::MakeCategoryFile(Names(random, Below(random, 20)));
  if (OneIn(random, 3)) {
    // Values around the limit of 150 and at the ends of the signed range; 151, 152 and 32767 are
    // above it. The count is written before any cut, while the file still has its full length.
    const int16_t counts[] = {-1, 0, 1, 150, 151, 152, 32767, -32768};
    tools::PutInt16(&file, tools::kCategoryCountOffset,
                    counts[Below(random, std::size(counts))]);
  }
  if (OneIn(random, 3)) Scatter(random, &file, 40);
  if (OneIn(random, 6)) Truncate(random, &file);
  if (OneIn(random, 6)) file += RandomBytes(random, 100);
  return file;
}

std::string RandomReplaceList(Random& random) {
  if (OneIn(random, 10)) return RandomBytes(random, 200);
  std::string list;
  // The loop below runs to pairs inclusive, its first line standing where the header goes. 5000 to
  // 5002 pairs thus make 5001 to 5003 records, just over the limit in ReplaceListCase.
  const int pairs =
      OneIn(random, 30) ? 5000 + Below(random, 3) : Below(random, 10);
  for (int r = 0; r <= pairs; ++r) {
    std::vector<std::string> names = Names(random, 2);
    // Pads or cuts to 11 bytes, which keeps each line at 26: "Main dish" gets two blanks.
    for (std::string& name : names) name.resize(11, ' ');
    list += names[0] + "," + names[1] + ".\r\n";
  }
  if (OneIn(random, 3)) Scatter(random, &list, 4);
  // 25 bytes are one short of a record, so the number of whole records stays the same.
  if (OneIn(random, 4)) list += RandomBytes(random, 25);
  if (OneIn(random, 8)) Truncate(random, &list);
  return list;
}

std::string RandomParameterFile(Random& random) {
  const char program = static_cast<char>(Below(random, 3));
  if (OneIn(random, 10)) return program + RandomBytes(random, 400);
  const int options = 8 - program;  // RBRX 8, ORDL 7, TWNL 6
  std::vector<std::string> lines;
  for (int k = 0; k < options; ++k) {
    const char* const kValues[] = {"Y", "N", "y", " Y ", "", "YY", "!,\""};
    lines.push_back(kValues[Below(random, std::size(kValues))]);
  }
  lines.push_back(OneIn(random, 4) ? "out\\" : ".\\");
  const char* const kEntries[] = {"DB\\", "db\\", "",      "NOWHERE\\",
                                  ".\\",  "DB",   "DB\\\\"};
  for (int k = 0; k < 90; ++k) {
    lines.push_back(k < 3 ? kEntries[Below(random, std::size(kEntries))] : "");
  }
  // There are 8 + 1 + 90 = 99 lines for RBRX and 97 for TWNL. A new count of 0 to 98 mostly
  // shortens the list; for TWNL, 98 adds one empty line.
  if (OneIn(random, 3)) lines.resize(static_cast<size_t>(Below(random, 99)));
  if (OneIn(random, 4)) lines.push_back(OddText(random, 300));
  std::string text(1, program);
  for (const std::string& line : lines) {
    text += line + (OneIn(random, 20) ? "\n" : "\r\n");
  }
  // May hit the first byte too; ParameterFileCase takes it modulo 3, so it still picks a program.
  if (OneIn(random, 4)) Scatter(random, &text, 5);
  return text;
}

std::string RandomColors(Random& random) { return RandomBytes(random, 12); }

std::string RandomSortedFile(Random& random) {
  std::string file(1, static_cast<char>(Below(random, 2)));
  if (OneIn(random, 10)) return file + RandomBytes(random, 600);
  const int lines = Below(random, 16);
  for (int i = 0; i < lines; ++i) {
    // The generated database of the case has 12 recipes, records 2 to 13.
    const long numbers[] = {0, 1, 2, 7, 13, 14, -3, 99999, 2147483648L};
    // 2, 7 and 13 are recipes, 1 and 14 lie just outside them, and 2147483648 is one more than a
    // signed 32-bit number holds.
    const long number = numbers[Below(random, std::size(numbers))];
    std::string line = mmdb::WorkFileLine(OddText(random, 60),
                                          OddText(random, 60), number, "DB\\");
    if (OneIn(random, 2)) {
      // ORDL's own layout: the record number from column 122.
      line.resize(120, ' ');
      line += " " + std::to_string(number) + " ";
    }
    // Done before the line end is added, so a shortened line still ends and does not run into the
    // next.
    if (OneIn(random, 5)) Truncate(random, &line);
    if (OneIn(random, 5)) Scatter(random, &line, 5);
    file += line + (OneIn(random, 10) ? "\n" : "\r\n");
  }
  if (OneIn(random, 5)) Truncate(random, &file);
  return file;
}

std::string RandomKeyInput(Random& random) {
  static const char* const kPieces[] = {
      "\x1b[15~", "\x1b[A",  "\x1bOP",       "\x1b[1;5A",    "\x1b",  "\x1b[",
      "\x1b[99",  "\r\n",    "\xe2\x86\x90", "\xc3",         "\xff",  "a",
      "\x1b[M",   "\x1b]0;", "\x07",         "\xe2\x95\x90", "\x1bO", "5~"};
  // Two arbitrary bytes go in front, because the case takes its cuts and timing from the start of
  // the input.
  std::string input(1, AnyByte(random));
  input += AnyByte(random);
  const int pieces = Below(random, 40);
  for (int i = 0; i < pieces; ++i) {
    if (OneIn(random, 4)) {
      input += RandomBytes(random, 6);
    } else if (OneIn(random, 30)) {
      // Up to 399 digits without a final byte: an escape sequence that outgrows any usual length
      // and runs into the next piece.
      input +=
          "\x1b[" + std::string(static_cast<size_t>(Below(random, 400)), '1');
    } else {
      input += kPieces[Below(random, std::size(kPieces))];
    }
  }
  return input;
}

}  // namespace reliability
