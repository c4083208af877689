#include "sorter/ordl_fields.h"

#include <string_view>

#include "mmdb/titles_list.h"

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

constexpr shell::FieldSpec kFields[7] = {
    {9, 58, 8, "Generate and keep a \x01sorted list\x01 of recipes ?   : < >",
     "Generate and keep a sorted list of recipes ?   : <",
     mmdb::kSortedListHelp, shell::LineCount(mmdb::kSortedListHelp), "N", "N",
     0},
    {10, 58, 8, "\x01Sort\x01 your recipe database(s) ?                 : < >",
     "Sort your recipe database(s) ?                 : <", kSortHelp,
     shell::LineCount(kSortHelp), "Y", "Y", 0},
    {12, 65, 11,
     "Change \x01&\x01 to \x01"
     "and\x01 ?                                  : < >",
     "Change & to and ?                                  : <", kAmpersandHelp,
     shell::LineCount(kAmpersandHelp), "N", "N", 0},
    {13, 65, 11,
     "Change \x01"
     "and\x01 to \x01&\x01 ?                                  : < >",
     "Change and to & ?                                  : <", kAndHelp,
     shell::LineCount(kAndHelp), "N", "N", 0},
    {14, 65, 11,
     "Change \x01~\x01 to \x01,\x01 ?                                    : < >",
     "Change ~ to ,   ?                                  : <", kTildeHelp,
     shell::LineCount(kTildeHelp), "N", "N", 0},
    {16, 65, 11,
     "Remove duplicate \x01spaces\x01 ?                          : < >",
     "Remove duplicate spaces ?                          : <", kSpacesHelp,
     shell::LineCount(kSpacesHelp), "N", "N", 0},
    {18, 51, 11,
     "\x01"
     "Filter\x01 out the following characters  : <               >",
     "Filter out the following characters  : <", kFilterHelp,
     shell::LineCount(kFilterHelp), "               ", "               ", 15},
};

}  // namespace

const shell::FieldSpec* OrdlFields() { return kFields; }

}  // namespace sorter
