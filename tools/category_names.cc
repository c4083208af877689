/*
 * Supplies two lists of recipe category names: one fills a category table of a requested size, the
 * other offers names to use outside it, from which CategoryMaker drops those its table holds. The
 * table list takes the common names first and then goes on with pairs of a prefix and a noun.
 * Nothing is random, so a smaller table is the beginning of a larger one. The word lists are built
 * once, on first use, and handed out by reference.
 */
#include "tools/category_names.h"

#include <algorithm>

#include "tools/record_layout.h"

namespace tools {
namespace {

// Ordered as a user would have built the table: broad names early, and
// "Cakes" before "Cheesecakes" so a widened "Cake" can widen again.
const std::vector<std::string>& CommonNames() {
  static const std::vector<std::string> names = {
      "Appetizers", "Cakes",      "Cheesecakes", "Soups",      "Breads",
      "Beverages",  "Pies",       "Main dish",   "Desserts",   "Cookies",
      "Salads",     "Vegetables", "Poultry",     "Chicken",    "Beef",
      "Pork",       "Lamb",       "Seafood",     "Fish",       "Pasta",
      "Rice",       "Sauces",     "Candies",     "Casseroles", "Breakfast",
      "Eggs",       "Cheese",     "Dips",        "Snacks",     "Muffins",
      "Jams",       "Pickles",    "Microwave",   "Low-fat",    "Diabetic",
      "Vegetarian", "Mexican",    "Italian",     "Chinese",    "Holiday",
      "Christmas",  "Chili",      "Stews",       "Sandwiches", "Grilling",
      "Crockpot",   "Puddings",   "Frostings",   "Fruits",     "Salsa",
      "Side dish",  "Potatoes",   "Beans",       "Nuts",       "Chocolate",
      "Brownies",   "Candy",      "Marinades",   "Dressings",  "Relishes",
      "Game",       "Turkey",     "Pizza",       "Cajun",      "Indian",
      "Greek",      "Thai",       "Kids",        "Party",      "Wine",
      "Liqueurs",   "Condiments",
  };
  return names;
}

// Some of these are common names too, but no pair made from them equals one: the common names with
// a space start with "Main" or "Side".
const std::vector<std::string>& Prefixes() {
  static const std::vector<std::string> words = {
      "Quick", "Easy",  "Party", "Kids",  "Summer",  "Winter",
      "Spicy", "Diet",  "Asian", "Cold",  "Hot",     "Hearty",
      "Fancy", "Light", "Cajun", "Greek", "Low-cal", "Holiday",
  };
  return words;
}

const std::vector<std::string>& Nouns() {
  static const std::vector<std::string> words = {
      "soups",  "pies",  "cakes", "salads", "breads", "dips",
      "meats",  "rice",  "eggs",  "fish",   "pasta",  "drinks",
      "sauces", "stews", "bars",  "tarts",  "rolls",  "cookies",
  };
  return words;
}

}  // namespace

std::vector<std::string> CategoryTableNames(int count) {
  // Clamped before the cast, as a negative count would turn into a huge size_t.
  const size_t wanted =
      static_cast<size_t>(std::clamp(count, 0, kMaxTableNames));
  const auto& common = CommonNames();
  std::vector<std::string> names(
      common.begin(), common.begin() + std::min(wanted, common.size()));
  // Noun-major, so consecutive combined names differ in their last word.
  for (const std::string& noun : Nouns()) {
    for (const std::string& prefix : Prefixes()) {
      // Tested before each addition, so a count the common names already cover returns on the
      // first pass. The first pairs tried are "Quick soups" and "Easy soups".
      if (names.size() >= wanted) return names;
      const std::string name = prefix + " " + noun;
      // A pair too wide for the field is skipped, not cut, and the next one takes its place.
      if (name.size() <= static_cast<size_t>(kCategoryWidth)) {
        names.push_back(name);
      }
    }
  }
  // Reached when the pairs run out; the list can then be shorter than wanted, at most 72 common
  // names and 18 x 18 pairs.
  return names;
}

const std::vector<std::string>& OffTableCategoryNames() {
  // "Entr\x82" and "es" are separate literals because a hex escape takes in every hex digit that
  // follows, and "e" is one; the compiler joins them into one name. Byte 0x82 is the e with an
  // acute accent in code page 437.
  static const std::vector<std::string> names = {
      "Misc",
      "Goodies",
      "Tex-Mex",
      "Favorites",
      "Untested",
      "Potluck",
      "Xmas",
      "Dinner",
      "Lunch",
      "Brunch",
      "Keepers",
      "Family",
      "Church",
      "Camping",
      "Wild game",
      "Barbecue",
      "Bbq",
      "Kosher",
      "Retro",
      "Mom's",
      "Ww",
      "Fowl",
      "Sweets",
      "Bakery",
      "Meats",
      "Drinks",
      "Entr\x82"
      "es",
      "Caf\x82",
      "Smoothies",
      "Leftovers",
      "Sides",
      "Gifts",
  };
  return names;
}

}  // namespace tools
