/*
 * Holds ORDL's seven options and their help pages as constants, which OrdlFields hands to the
 * program profile. Each entry places a label and its value on the parameter screen, points to its
 * help text and gives the value for a new parameter file and for F9. The user's answers are kept
 * apart, in shell::State().parameter_set under the OrdlOption numbers, so nothing here changes
 * during a run.
 */
#include "sorter/ordl_fields.h"

#include <string_view>

#include "titlework/titles_list.h"

namespace sorter {
namespace {

// Help pages: "\x01" switches the highlight on and off, "\x02" stands for
// the OutputPath. The texts stand as the users know them, also where they
// say more than the program does (INDEX.BAK, a lower-case "and").

constexpr std::string_view kSortHelp[] = {
    "   This option determines whether or not your datbases will be "
    "physically",
    "   sorted. A backup is always saved as INDEX.BAK.",
    "",
    "   Set this to N if you do not want to sort your database(s).",
};

// Literals with no comma between them join into one line: the nine pieces from the indent to the
// full stop are a single element, and the page has four lines. A comma lost or added changes the
// number of lines without an error.
constexpr std::string_view kAmpersandHelp[] = {
    "   Setting this option to Y will cause recipe titles containing '&' to "
    "be",
    "   expanded by replacing the '&' with 'and'. For example:",
    "",
    "   "
    "\x01"
    "Sweet & Sour Soup"
    "\x01"
    " will become "
    "\x01"
    "Sweet and Sour Soup"
    "\x01"
    ".",
};

// This option undoes the one before it, so OrdlFieldKey sets either to "N" when the other is
// answered with Y.
constexpr std::string_view kAndHelp[] = {
    "   Setting this option to Y will cause recipe titles containing 'and' to "
    "be",
    "   compressed by replacing the 'and' with '&'. For example:",
    "",
    "   "
    "\x01"
    "Sweet and Sour Soup"
    "\x01"
    " will become "
    "\x01"
    "Sweet & Sour Soup"
    "\x01"
    ".",
};

// "\x01" must stay a literal of its own here. A hex escape takes in every hex digit after it, so
// "\x01Bean" would be read as the escape \x01Bea followed by "n".
constexpr std::string_view kTildeHelp[] = {
    "   Setting this option to Y will cause recipe titles containing '~' to "
    "be",
    "   modified to contain a ',' instead. An older sort program "
    "automatically",
    "   converted the , to a ~ so this option allows you to clean up those "
    "recipes.",
    "",
    "   "
    "\x01"
    "Bean~ Bacon and Ham Soup"
    "\x01"
    " will become "
    "\x01"
    "Bean, Bacon and Ham Soup"
    "\x01"
    ".",
    "",
};

constexpr std::string_view kSpacesHelp[] = {
    "   Setting this option to Y will cause recipe titles to be compressed by",
    "   removing any space characters which follow a space character. For "
    "example: ",
    "",
    "   "
    "\x01"
    "French  Onion  Soup"
    "\x01"
    " will become "
    "\x01"
    "French Onion Soup"
    "\x01"
    ".",
};

// The rule in the last line is kept by IsListCharacter in the parameter keys, which admits
// printable characters other than letters and digits. Change the two together.
constexpr std::string_view kFilterHelp[] = {
    "    You may want to remove odd characters from your recipe titles, such "
    "as",
    "    "
    "\x01"
    "_ { }\""
    "\x01"
    " etc. Any characters within the <> will be removed from your titles.",
    "    No letters or numbers are accepted here to prevent accidental "
    "removals.",
};

// The order must follow OrdlOption, which counts from 1: entry 0 is option 1 and entry 6 is option
// 7. A value stands right after the "<" of its label, and "\x01" takes no column: the first label
// has 50 visible characters up to and including "<", so from column 8 its value falls on 58. A
// longer label needs a new value_column. For the filter list, the gap between "<" and ">", both
// defaults, list_width and kListWidth in the parameter keys are all 15 and must agree.
constexpr shell::FieldSpec kFields[7] = {
    {.row = 9,
     .value_column = 58,
     .label_column = 8,
     .label = "Generate and keep a \x01sorted list\x01 of recipes ?   : < >",
     .help_title = "Generate and keep a sorted list of recipes ?   : <",
     .help_lines = titlework::kSortedListHelp,
     .help_line_count = shell::LineCount(titlework::kSortedListHelp),
     .new_file_default = "N",
     .f9_default = "N"},
    {.row = 10,
     .value_column = 58,
     .label_column = 8,
     .label = "\x01Sort\x01 your recipe database(s) ?                 : < >",
     .help_title = "Sort your recipe database(s) ?                 : <",
     .help_lines = kSortHelp,
     .help_line_count = shell::LineCount(kSortHelp),
     .new_file_default = "Y",
     .f9_default = "Y"},
    {.row = 12,
     .value_column = 65,
     .label_column = 11,
     .label = "Change \x01&\x01 to \x01"
              "and\x01 ?                                  : < >",
     .help_title = "Change & to and ?                                  : <",
     .help_lines = kAmpersandHelp,
     .help_line_count = shell::LineCount(kAmpersandHelp),
     .new_file_default = "N",
     .f9_default = "N"},
    {.row = 13,
     .value_column = 65,
     .label_column = 11,
     .label = "Change \x01"
              "and\x01 to \x01&\x01 ?                                  : < >",
     .help_title = "Change and to & ?                                  : <",
     .help_lines = kAndHelp,
     .help_line_count = shell::LineCount(kAndHelp),
     .new_file_default = "N",
     .f9_default = "N"},
    {.row = 14,
     .value_column = 65,
     .label_column = 11,
     .label = "Change \x01~\x01 to \x01,\x01 ?                                 "
              "   : < >",
     .help_title = "Change ~ to ,   ?                                  : <",
     .help_lines = kTildeHelp,
     .help_line_count = shell::LineCount(kTildeHelp),
     .new_file_default = "N",
     .f9_default = "N"},
    {.row = 16,
     .value_column = 65,
     .label_column = 11,
     .label =
         "Remove duplicate \x01spaces\x01 ?                          : < >",
     .help_title = "Remove duplicate spaces ?                          : <",
     .help_lines = kSpacesHelp,
     .help_line_count = shell::LineCount(kSpacesHelp),
     .new_file_default = "N",
     .f9_default = "N"},
    {.row = 18,
     .value_column = 51,
     .label_column = 11,
     .label = "\x01"
              "Filter\x01 out the following characters  : <               >",
     .help_title = "Filter out the following characters  : <",
     .help_lines = kFilterHelp,
     .help_line_count = shell::LineCount(kFilterHelp),
     .new_file_default = "               ",
     .f9_default = "               ",
     .list_width = 15},
};

}  // namespace

// The pointer carries no length, so the profile's option_count has to match the array. It stays
// valid for the whole run.
const shell::FieldSpec* OrdlFields() { return kFields; }

}  // namespace sorter
