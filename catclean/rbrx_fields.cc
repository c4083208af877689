/*
 * Supplies the shell with the label, position, help page and defaults of the eight Y/N options, as
 * constant tables. Each kFields entry points at a help array and takes its line count from that
 * array, so help lines can be added without changing a number. Order ties the entries to
 * RbrxOption: option n sits at index n - 1, so kZapCategories (2) is kFields[1].
 */
#include "catclean/rbrx_fields.h"

#include <string_view>

namespace catclean {
namespace {

// Help pages: "\x01" switches the highlight on and off, "\x02" stands for
// the OutputPath. A long line is one text; the screen wraps it.
constexpr std::string_view kListHelp[] = {
    "   This option determines whether or not a list of your recipe titles",
    "  that contain no categories (or Rx_none) will be saved to disk. If Y is",
    "  specified, then a report will be saved in "
    "\x01"
    "\x02"
    "NOCAT.TXT"
    "\x01"
    ".",
    "",
    "   Set this to N if you do not want to retain a sorted list of recipe "
    "titles.",
};

// Adjacent literals join into one line and a comma ends it, so this page has five lines. The
// pieces are split after a marker because a hex escape takes in every hex digit that follows:
// "\x02CAT.TXT" in one piece would be read as \x02CA and then T.TXT.
constexpr std::string_view kZapHelp[] = {
    "   This option determines whether or not the category zap process will",
    "   take place and update your recipe categories based on the criteria",
    "   specified. A report will be saved in "
    "\x01"
    "\x02"
    "CAT.TXT"
    "\x01"
    ".",
    "",
    "   Set this to N if you do not want to zap categories within your "
    "recipes.",
};

// The last line has 75 visible characters up to the end of "pancakes", then twelve blanks. On an
// 80-column row begun at the left edge, five blanks fill the row and seven indent the wrapped
// rest, so rewording the start means counting the blanks again.
constexpr std::string_view kTitleMatchHelp[] = {
    "   If set to Y then any categories which are on your category table and "
    "in",
    "   the recipe title will be added to that recipe. For example if "
    "\x01"
    "Chocolate Cake"
    "\x01",
    "   was the recipe title and the table contained the category "
    "\x01"
    "cakes"
    "\x01"
    " then "
    "\x01"
    "cakes"
    "\x01",
    "   would be added as a category of this recipe.",
    "",
    "   "
    "\x01"
    "Warning:"
    "\x01"
    " This option uses fuzzy logic so it is possible to have "
    "\x01"
    "pancakes"
    "\x01"
    "            categorized as "
    "\x01"
    "cakes"
    "\x01"
    "!",
};

// The replace list opens its file through kReplaceFileName, so a new file name has to be changed
// here as well. No \x02 stands before it because that file is in the current directory.
constexpr std::string_view kSearchReplaceHelp[] = {
    "   If set to Y then any categories which are not in your category table",
    "   will be compared to a replace list. If on the replace list then that",
    "   category will be changed to the replace category. Note that this may",
    "   take a while for the program to learn the replace list and needs",
    "   manual intervention. You can edit "
    "\x01"
    "RBRX.REP"
    "\x01"
    " if you need to make changes.",
    "",
    "   Set this to N if you do not want to enable the search/replace "
    "feature.",
};

// This text stays true only while replacement runs before removal in the cleaning rules.
constexpr std::string_view kRemoveInvalidHelp[] = {
    "   If set to Y then any categories which are not in your category table",
    "   will be removed from the recipe. Categories in the replace list will",
    "   not be removed since they are first replaced if the search/replace",
    "   option is set to Y.",
    "",
    "   Set this to N if you do not want to remove invalid categories from "
    "recipes.",
};

// The markers toggle, so each line needs an even number of them; the warning line has eight,
// around "Warning:" and three names.
constexpr std::string_view kChangeSubsetHelp[] = {
    "   Setting this option to Y will change recipe categories which contain "
    "a",
    "   portion of a category on the category table to that category. For "
    "example:",
    "\x01"
    "   Appetizer"
    "\x01"
    " would become "
    "\x01"
    "Appetizers"
    "\x01"
    " if Appetizers is in the category table.",
    "",
    "   "
    "\x01"
    "Warning:"
    "\x01"
    " This option uses fuzzy logic so it is possible to have "
    "\x01"
    "cakes"
    "\x01"
    "            turned into "
    "\x01"
    "cheesecakes"
    "\x01"
    " if "
    "\x01"
    "cakes"
    "\x01"
    " is not on the category table!",
};

constexpr std::string_view kRemoveDuplicatesHelp[] = {
    "   Setting this option to Y will cause a duplicate category within the "
    "same ",
    "   recipe to be deleted.",
    "",
    "   Set this to N if you do not want to delete duplicate categories.",
};

// HasNoCategory also accepts the placeholder, so a recipe given Rx_none here still belongs in
// NOCAT.TXT.
constexpr std::string_view kAddNoneHelp[] = {
    "   Setting this option to Y will add  category Rx_none to any recipe "
    "which",
    "   does not contain any categories. This is especially helpful in using "
    "the",
    "   Meal-Master 8.0x (tm) search command to find recipes with no "
    "category.",
};

// The label fixes value_column. Markers take no column, so the first label has 62 characters up to
// and including "<", and 6 + 62 = 68 is the blank between the brackets; the indented labels have
// 56, and 17 + 56 = 73. help_title repeats the label without markers and stops at "<", so both
// strings change together. The two defaults differ for options 6 and 7 alone: new_file_default is
// Y then N, f9_default N then Y.
constexpr shell::FieldSpec kFields[8] = {
    {.row = 9,
     .value_column = 68,
     .label_column = 6,
     .label = "Generate and keep a \x01list\x01 of recipes with no categories "
              "?   : < >",
     .help_title =
         "Generate and keep a list of recipes with no categories ?   : <",
     .help_lines = kListHelp,
     .help_line_count = shell::LineCount(kListHelp),
     .new_file_default = "N",
     .f9_default = "N"},
    {.row = 10,
     .value_column = 68,
     .label_column = 6,
     .label =
         "Zap \x01"
         "categories\x01 in recipes ?                                : < >",
     .help_title =
         "Zap categories in recipes ?                                : <",
     .help_lines = kZapHelp,
     .help_line_count = shell::LineCount(kZapHelp),
     .new_file_default = "Y",
     .f9_default = "Y"},
    {.row = 12,
     .value_column = 73,
     .label_column = 17,
     .label =
         "Enable \x01title match\x01 feature ?                         : < >",
     .help_title = "Enable title match feature ?                         : <",
     .help_lines = kTitleMatchHelp,
     .help_line_count = shell::LineCount(kTitleMatchHelp),
     .new_file_default = "N",
     .f9_default = "N"},
    {.row = 13,
     .value_column = 73,
     .label_column = 17,
     .label =
         "Enable \x01search/replace\x01 feature ?                      : < >",
     .help_title = "Enable search/replace feature ?                      : <",
     .help_lines = kSearchReplaceHelp,
     .help_line_count = shell::LineCount(kSearchReplaceHelp),
     .new_file_default = "N",
     .f9_default = "N"},
    {.row = 14,
     .value_column = 73,
     .label_column = 17,
     .label =
         "Remove \x01invalid categories\x01 from recipes ?             : < >",
     .help_title = "Remove invalid categories from recipes ?             : <",
     .help_lines = kRemoveInvalidHelp,
     .help_line_count = shell::LineCount(kRemoveInvalidHelp),
     .new_file_default = "N",
     .f9_default = "N"},
    {.row = 15,
     .value_column = 73,
     .label_column = 17,
     .label =
         "Change \x01subset categories\x01 ?                           : < >",
     .help_title = "Change subset categories ?                           : <",
     .help_lines = kChangeSubsetHelp,
     .help_line_count = shell::LineCount(kChangeSubsetHelp),
     .new_file_default = "Y",
     .f9_default = "N"},
    {.row = 16,
     .value_column = 73,
     .label_column = 17,
     .label = "Remove \x01"
              "duplicate\x01 categories within a recipe ?        : < >",
     .help_title = "Remove duplicate categories within a recipe ?        : <",
     .help_lines = kRemoveDuplicatesHelp,
     .help_line_count = shell::LineCount(kRemoveDuplicatesHelp),
     .new_file_default = "N",
     .f9_default = "Y"},
    {.row = 17,
     .value_column = 73,
     .label_column = 17,
     .label =
         "Add category \x01Rx_none\x01 to recipes with no categories ? : < >",
     .help_title = "Add category Rx_none to recipes with no categories ? : <",
     .help_lines = kAddNoneHelp,
     .help_line_count = shell::LineCount(kAddNoneHelp),
     .new_file_default = "N",
     .f9_default = "N"},
};

}  // namespace

// The pointer carries no size, so option_count in RbrxProfile has to match the length of this
// table.
const shell::FieldSpec* RbrxFields() { return kFields; }

}  // namespace catclean
