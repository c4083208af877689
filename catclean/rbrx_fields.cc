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

constexpr std::string_view kRemoveInvalidHelp[] = {
    "   If set to Y then any categories which are not in your category table",
    "   will be removed from the recipe. Categories in the replace list will",
    "   not be removed since they are first replaced if the search/replace",
    "   option is set to Y.",
    "",
    "   Set this to N if you do not want to remove invalid categories from "
    "recipes.",
};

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

constexpr std::string_view kAddNoneHelp[] = {
    "   Setting this option to Y will add  category Rx_none to any recipe "
    "which",
    "   does not contain any categories. This is especially helpful in using "
    "the",
    "   Meal-Master 8.0x (tm) search command to find recipes with no "
    "category.",
};

constexpr shell::FieldSpec kFields[8] = {
    {9, 68, 6,
     "Generate and keep a \x01list\x01 of recipes with no categories ?   : < >",
     "Generate and keep a list of recipes with no categories ?   : <",
     kListHelp, shell::LineCount(kListHelp), "N", "N", 0},
    {10, 68, 6,
     "Zap \x01"
     "categories\x01 in recipes ?                                : < >",
     "Zap categories in recipes ?                                : <", kZapHelp,
     shell::LineCount(kZapHelp), "Y", "Y", 0},
    {12, 73, 17,
     "Enable \x01title match\x01 feature ?                         : < >",
     "Enable title match feature ?                         : <",
     kTitleMatchHelp, shell::LineCount(kTitleMatchHelp), "N", "N", 0},
    {13, 73, 17,
     "Enable \x01search/replace\x01 feature ?                      : < >",
     "Enable search/replace feature ?                      : <",
     kSearchReplaceHelp, shell::LineCount(kSearchReplaceHelp), "N", "N", 0},
    {14, 73, 17,
     "Remove \x01invalid categories\x01 from recipes ?             : < >",
     "Remove invalid categories from recipes ?             : <",
     kRemoveInvalidHelp, shell::LineCount(kRemoveInvalidHelp), "N", "N", 0},
    {15, 73, 17,
     "Change \x01subset categories\x01 ?                           : < >",
     "Change subset categories ?                           : <",
     kChangeSubsetHelp, shell::LineCount(kChangeSubsetHelp), "Y", "N", 0},
    {16, 73, 17,
     "Remove \x01"
     "duplicate\x01 categories within a recipe ?        : < >",
     "Remove duplicate categories within a recipe ?        : <",
     kRemoveDuplicatesHelp, shell::LineCount(kRemoveDuplicatesHelp), "N", "Y",
     0},
    {17, 73, 17,
     "Add category \x01Rx_none\x01 to recipes with no categories ? : < >",
     "Add category Rx_none to recipes with no categories ? : <", kAddNoneHelp,
     shell::LineCount(kAddNoneHelp), "N", "N", 0},
};

}  // namespace

const shell::FieldSpec* RbrxFields() { return kFields; }

}  // namespace catclean
