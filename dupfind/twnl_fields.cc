/*
 * Supplies the parameter screen with a table of six option fields: where each stands, its label,
 * its help page and its two defaults. The table points into the help arrays, which are constants
 * with static storage, so the pointer handed out stays valid for the whole run. The values entered
 * are kept elsewhere, in the shell's parameter set, and are read by option number.
 */
#include "dupfind/twnl_fields.h"

#include <string_view>

#include "titlework/titles_list.h"

namespace dupfind {
namespace {

// Help pages: "\x01" switches the highlight on and off, "\x02" stands for
// the OutputPath.

constexpr std::string_view kDuplicatesHelp[] = {
    "   This option enables or disables the duplicate checking routine. If "
    "set to Y",
    "   then a report will be saved in "
    "\x01"
    "\x02"
    "DUPES.TXT"
    "\x01"
    ".",
    "",
    "   Set this to N if you do not want to process for duplicate recipe "
    "titles.",
};

// With this option at Y and numerics at N, BuildTitleKey keeps only letters and digits, so both
// examples get the key 123CAKE1. Blanks count as special characters here and are dropped as well.
constexpr std::string_view kSpecialHelp[] = {
    "   Setting this option to Y will cause the special characters to be "
    "ignored",
    "   during the sort and duplicate check routines. In the case of a "
    "duplicate",
    "   check,"
    "\x01"
    "123 Cake #1"
    "\x01"
    " and "
    "\x01"
    "1-2-3 Cake 1"
    "\x01"
    " will be considered duplicates.",
    "",
    "   Set this to N if you do not want to ignore the special characters.",
};

// With this option at Y and special characters at N, only the digits go: both examples get the key
// " CAKE #", with the blanks and the # still in it.
constexpr std::string_view kNumericsHelp[] = {
    "   Setting this option to Y will cause numbers to be ignored during the "
    "sort",
    "   and duplicate check routines. In the case of a duplicate check,",
    "   "
    "\x01"
    "123 Cake #1"
    "\x01"
    " and "
    "\x01"
    "123 Cake #2"
    "\x01"
    " will be considered duplicates.",
    "",
    "   Set this to N if you do not want to ignore the numbers.",
};

// This option plays no part in the key: ReadTitleKeyOptions looks only at special characters and
// numerics, so the sorted order is the same at Y and at N.
constexpr std::string_view kSubsetHelp[] = {
    "   Setting this option to Y will cause the duplicate checking routine to "
    "treat",
    "   titles which start the same and are contained within each other to be",
    "   considered duplicate. For example: ",
    "",
    "     "
    "\x01"
    "Baked Beans,Baked Beans with Bacon,Baked Beans II,Baked Beans 2"
    "\x01",
};

// BuildWorkFile passes this option to the gathering, so at N a flagged recipe is missing from the
// work file itself, and with it from the reports and from the count the percentages rest on.
constexpr std::string_view kFlaggedHelp[] = {
    "   Setting this option to Y will cause Twinlo to report on titles which  ",
    "   have been flagged for deletion within Meal-Master. Setting it to N "
    "will ",
    "   cause recipes which have been flagged for deletion to be ignored.",
};

// Entries must stay in the order of TwnlOption, which counts from 1: kIgnoreNumerics is 4 and
// belongs to kFields[3]. The value column falls between the brackets: the first label starts in
// column 8 and its "<" is the 50th visible character, \x01 not counted, so the value goes to 8 +
// 50 = 58. Some literals are split after \x01 because a hex escape takes in every hex digit that
// follows, such as the d of "duplicates".
constexpr shell::FieldSpec kFields[6] = {
    // The help title is two columns longer than the label up to its "<".
    {.row = 10,
     .value_column = 58,
     .label_column = 8,
     .label = "Generate and keep a \x01sorted list\x01 of recipes ?   : < >",
     .help_title = "Generate and keep a sorted list of recipes ?     : <",
     .help_lines = titlework::kSortedListHelp,
     .help_line_count = shell::LineCount(titlework::kSortedListHelp),
     .new_file_default = "N",
     .f9_default = "N"},
    {.row = 11,
     .value_column = 58,
     .label_column = 8,
     .label = "Check for \x01"
              "duplicates\x01 ?                         : < >",
     .help_title = "Check for duplicates ?                         : <",
     .help_lines = kDuplicatesHelp,
     .help_line_count = shell::LineCount(kDuplicatesHelp),
     .new_file_default = "Y",
     .f9_default = "Y"},
    {.row = 13,
     .value_column = 65,
     .label_column = 11,
     .label =
         "Ignore \x01special characters\x01 ... such as !@#$%^&*() ? : < >",
     .help_title = "Ignore special characters ... such as !@#$%^&*() ? : <",
     .help_lines = kSpecialHelp,
     .help_line_count = shell::LineCount(kSpecialHelp),
     .new_file_default = "N",
     .f9_default = "N"},
    {.row = 14,
     .value_column = 65,
     .label_column = 11,
     .label =
         "Ignore \x01numerics\x01 ... such as 0123456789 ?           : < >",
     .help_title = "Ignore numerics ... such as 0123456789 ?           : <",
     .help_lines = kNumericsHelp,
     .help_line_count = shell::LineCount(kNumericsHelp),
     .new_file_default = "N",
     .f9_default = "N"},
    {.row = 15,
     .value_column = 65,
     .label_column = 11,
     .label =
         "Include \x01subset matches\x01 which start the same ?      : < >",
     .help_title = "Include subset matches which start the same ?      : <",
     .help_lines = kSubsetHelp,
     .help_line_count = shell::LineCount(kSubsetHelp),
     .new_file_default = "N",
     .f9_default = "N"},
    {.row = 16,
     .value_column = 65,
     .label_column = 11,
     .label = "Include recipes \x01"
              "flagged for deletion\x01 ?             : < >",
     .help_title = "Include recipes flagged for deletion ?             : <",
     .help_lines = kFlaggedHelp,
     .help_line_count = shell::LineCount(kFlaggedHelp),
     .new_file_default = "N",
     .f9_default = "N"},
};

}  // namespace

// Gives the first of six entries without a length; TwnlProfile states the same six as its
// option_count.
const shell::FieldSpec* TwnlFields() { return kFields; }

}  // namespace dupfind
