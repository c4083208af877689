/*
 * Supplies the words and templates for recipe titles and expands a template into finished text.
 * Each list is built on the first call of its function and then shared by reference; its views
 * point at string literals, which last as long as the program. ExpandTemplate draws from the four
 * word lists, while the form lists hold the templates it reads. A pick turns a random number into
 * an index, so changing the length or order of a list changes the titles that existing seeds give.
 */
#include "tools/food_words.h"

namespace tools {

const WordList& Adjectives() {
  static const WordList words = {
      "Chocolate",     "Sweet",     "Spicy",    "Baked",     "Grilled",
      "Easy",          "Quick",     "Creamy",   "Hot",       "Cold",
      "Lemon",         "Garlic",    "Honey",    "Country",   "French",
      "Italian",       "Mexican",   "Southern", "Crispy",    "Smoked",
      "Roasted",       "Fried",     "Stuffed",  "Fresh",     "Golden",
      "Rich",          "Savory",    "Tangy",    "Hearty",    "Classic",
      "Glazed",        "Spiced",    "Frosted",  "Marinated", "Braised",
      "Deviled",       "Scalloped", "Grandmas", "Holiday",   "Summer",
      "Winter",        "Party",     "Frozen",   "Orange",    "Maple",
      "Cinnamon",      "Ginger",    "Peppered", "Cajun",     "Texas",
      "Hawaiian",      "German",    "Swedish",  "Chinese",   "Greek",
      "Curried",       "Barbecued", "Candied",  "Whipped",   "Toasted",
      "Old Fashioned",
  };
  return words;
}

// Some entries have two words, so an ingredient is not always one word of the title. "Andouille"
// starts with the letters of "and" without containing that word. Repeats are possible: "{A} {M}"
// can give "Sweet Sweet Potato".
const WordList& MainIngredients() {
  static const WordList words = {
      "Chicken",    "Beef",      "Pork",          "Ham",          "Bean",
      "Potato",     "Apple",     "Banana",        "Carrot",       "Onion",
      "Tomato",     "Shrimp",    "Salmon",        "Tuna",         "Mushroom",
      "Spinach",    "Cheese",    "Rice",          "Corn",         "Pumpkin",
      "Strawberry", "Blueberry", "Peach",         "Cherry",       "Pecan",
      "Walnut",     "Coconut",   "Oatmeal",       "Zucchini",     "Broccoli",
      "Turkey",     "Lamb",      "Sausage",       "Bacon",        "Egg",
      "Lentil",     "Pea",       "Cabbage",       "Cauliflower",  "Crab",
      "Lobster",    "Clam",      "Oyster",        "Cod",          "Halibut",
      "Trout",      "Veal",      "Venison",       "Duck",         "Avocado",
      "Cucumber",   "Eggplant",  "Pepper",        "Lime",         "Raspberry",
      "Cranberry",  "Rhubarb",   "Pineapple",     "Mango",        "Pear",
      "Plum",       "Apricot",   "Date",          "Fig",          "Raisin",
      "Almond",     "Hazelnut",  "Barley",        "Noodle",       "Macaroni",
      "Tofu",       "Andouille", "Meatball",      "Caramel",      "Mocha",
      "Vanilla",    "Molasses",  "Peanut Butter", "Sweet Potato", "Ground Beef",
      "Black Bean", "Split Pea", "Kidney Bean",   "Butterscotch",
  };
  return words;
}

// Singular and plural dishes are mixed, and a few overlap with the ingredients, so "Meatball
// Meatballs" can come up.
const WordList& Dishes() {
  static const WordList words = {
      "Cake",     "Pie",       "Soup",       "Stew",      "Salad",
      "Bread",    "Muffins",   "Cookies",    "Casserole", "Pudding",
      "Sauce",    "Dip",       "Cheesecake", "Chili",     "Pancakes",
      "Biscuits", "Rolls",     "Loaf",       "Tart",      "Cobbler",
      "Punch",    "Smoothie",  "Quiche",     "Omelet",    "Burgers",
      "Curry",    "Stir Fry",  "Fritters",   "Brownies",  "Fudge",
      "Dressing", "Marinade",  "Relish",     "Jam",       "Pickles",
      "Salsa",    "Kabobs",    "Lasagna",    "Meatballs", "Chowder",
      "Bisque",   "Gumbo",     "Souffle",    "Crisp",     "Bars",
      "Squares",  "Scones",    "Waffles",    "Crepes",    "Enchiladas",
      "Tacos",    "Pizza",     "Sandwiches", "Spread",    "Glaze",
      "Frosting", "Torte",     "Strudel",    "Dumplings", "Pilaf",
      "Risotto",  "Hash",      "Patties",    "Skillet",   "Bake",
      "Roast",    "Steaks",    "Chops",      "Wings",     "Pot Pie",
      "Slaw",     "Ice Cream", "Sherbet",    "Shake",     "Cocktail",
      "Tea",      "Lemonade",  "Cider",      "Beans",     "Appetizer",
  };
  return words;
}

// Several entries are main ingredients too, and the draws are independent: "{M} {D} and {E}" may
// become "Ham Pie and Ham".
const WordList& Extras() {
  static const WordList words = {
      "Bacon",         "Ham",         "Garlic Butter",
      "Lemon Sauce",   "Nuts",        "Cream Cheese",
      "Mushrooms",     "Onions",      "Gravy",
      "Rice",          "Noodles",     "Herbs",
      "Almonds",       "Raisins",     "Cheese",
      "Sour Cream",    "Fresh Fruit", "Whipped Cream",
      "Caramel Sauce", "Wine Sauce",  "Mustard Sauce",
      "Peppers",       "Spinach",     "Sausage",
      "Dumplings",     "Biscuits",    "Salsa",
      "Pecans",        "Walnuts",     "Chocolate Chips",
      "Pineapple",     "Apples",      "Tomatoes",
      "Ginger",        "Honey",       "Mint",
  };
  return words;
}

// Covers the joining word in several letter cases, "&" with and without spaces around it, and a
// join at the very start or end of a title. "Andes Cake" and "Sandwich And" hold the same letters
// inside longer words. Entries without tokens give the same title each time they are picked.
const WordList& JoinedForms() {
  static const WordList forms = {
      "{M} & {M} {D}",       "{M} and {M} {D}",
      "{A} {M} & {M} {D}",   "{A} {M} and {M} {D}",
      "{M} AND {M} {D}",     "{M} And {M} {D}",
      "Sweet & Sour {M}",    "Sweet and Sour {M}",
      "Sweet & Sour Soup",   "Sweet AND Sour {D}",
      "FISH & CHIPS",        "Fish & Chips",
      "Bread and Butter",    "Bread & Butter Pudding",
      "Macaroni & Cheese",   "Franks & Beans",
      "Pork and Beans",      "Salt&Pepper Steak",
      "Peaches & Cream {D}", "Rock and Roll and Jazz",
      "Andouille and Beans", "Andes Cake",
      "Sandwich And",        "Fish and",
      "{M} {D} &",           "and {M} {D}",
      "& {M} {D}",           "{M}, {M} & {M} {D}",
      "{D} and {D}",         "{M} {D} and {E}",
  };
  return forms;
}

// The tilde appears tight against the word before it, with spaces on both sides, and with none at
// all, as in "Corn~Crab Soup".
const WordList& TildeForms() {
  static const WordList forms = {
      "Bean~ Bacon and Ham Soup",
      "{M}~ {M} and {M} {D}",
      "{D}~ {A} Style",
      "{M} {D}~ {A}",
      "{A} {D} ~ {M}",
      "{M}~{M} {D}",
  };
  return forms;
}

// Digits occur at the front, in the middle and at the end. In "{2}0-Minute" the literal 0 follows
// the expanded number, so 2 gives "20-Minute" and 12 gives "120-Minute".
const WordList& NumberedForms() {
  static const WordList forms = {
      "123 Cake #1",
      "1-2-3 Cake 1",
      "123 Cake #2",
      "1-2-3-4 Cake",
      "{1} Bean Salad",
      "{1}-Layer {D}",
      "{D} #{1}",
      "{A} {D} {1}",
      "{2} Minute {D}",
      "24-Hour {D}",
      "7 Up Cake",
      "{1} Can {D}",
      "{M} {D} No. {1}",
      "{M} {D} II",
      "{M} {D} (Serves {2})",
      "{2}0-Minute {M} {D}",
  };
  return forms;
}

// "{Quick}" reaches the title with its braces, because the character two places after "{" is "u"
// and not "}". Tokens can sit directly inside other delimiters: "<{A}> {D}" becomes something like
// "<Spicy> Pie". The entry "!!!" has no letter or digit.
const WordList& SpecialForms() {
  static const WordList forms = {
      "Hot_Dogs {Quick}",
      "{A} {D} {Quick}",
      "\"Best\" {D}",
      "\"{A}\" {M} {D}",
      "{M} {D}!",
      "Wow! {M} {D}",
      "Pie _ Crust",
      "{D} _ {M}",
      "Grandma's {D}",
      "Mom's #1 {D}",
      "{M}/{M} {D}",
      "{M} {D} (Low-Fat)",
      "{D} [Microwave]",
      "100% {M} {D}",
      "{M} {D} @ Home",
      "{M} {D}*",
      "{M} {D} + {E}",
      "!!!",
      "{D}; {A} Style",
      "{M} {D}, {A}",
      "$5 {D}",
      "{M}-{M} {D}",
      "<{A}> {D}",
      "'{A}' {D}",
      "{D}?",
      "{M} {D} | {A}",
      "{M} {D} {E}...",
      "{M} {D} = Yum",
      "{M} {D} -- {A}",
      "#{1} {D}",
  };
  return forms;
}

// Bytes are code page 437: 0x82 e-acute, 0x8A e-grave, 0x88 e-circumflex,
// 0x83 a-circumflex, 0xA4 n-tilde, 0x81 u-umlaut, 0x96 u-circumflex,
// 0x87 c-cedilla, 0x94 o-umlaut, 0x86 a-ring, 0x85 a-grave, 0x8C
// i-circumflex, 0x90 E-acute, 0xAD inverted exclamation mark.
const WordList& AccentedForms() {
  // A hex escape takes in every hex digit that follows, so "\x82e" would be read as one oversized
  // number. Splitting the literal before such a letter ends the escape, and the compiler joins the
  // pieces again. A comma between the pieces would make two titles out of one. Each accented
  // letter is a single byte, so "Caf\x82 au Lait" counts as 12 in a length byte.
  static const WordList forms = {
      "Cr\x8A"
      "me Br\x96l\x82"
      "e",
      "Caf\x82 au Lait",
      "{M} P\x83t\x82",
      "Jalape\xA4o Poppers",
      "{M} Souffl\x82",
      "{M} Cr\x88pes",
      "{M} Flamb\x82",
      "{M} Pur\x82"
      "e",
      "M\x81sli",
      "Pi\xA4"
      "a Colada",
      "{M} Saut\x82",
      "Salade Ni\x87oise",
      "Cr\x8Ame Fra\x8C"
      "che {D}",
      "Sm\x94rg\x86sbord",
      "{M} \x85 la King",
      "\x90"
      "clairs",
      "\xAD"
      "Ole! {M} {D}",
      "{A} Entr\x82"
      "e",
  };
  return forms;
}

// ApplyOddity lays a tail over the space padding, so a leading space could not be told from
// padding. Behind "Cookie", the first tail makes the field's bytes read "Cookies with Cream" while
// the length still says 6.
const WordList& LeftoverTails() {
  static const WordList tails = {
      "s with Cream", "e Pie",  "ed Potatoes", "Casserole",
      "(Microwave)",  "II",     "#2",          "XXXXXXXX",
      "ies",          "-Style", "ecakes",      "/Desserts",
      "\xDB\xDB\xDB", "..",     "~Old",        "rs",
  };
  return tails;
}

// Copies the form from left to right and replaces each known token with one random draw. Words
// that were put in are not scanned again, since the loop reads the form and not the output. The
// result has no length limit here.
std::string ExpandTemplate(std::string_view form, RandomSource* random) {
  std::string out;
  for (size_t i = 0; i < form.size(); ++i) {
    // The bound on i + 2 keeps the test inside the form; a cut-off "{A" at the end is copied as
    // plain text.
    const bool token =
        form[i] == '{' && i + 2 < form.size() && form[i + 2] == '}';
    if (!token) {
      out += form[i];
      continue;
    }
    switch (form[i + 1]) {
      case 'A':
        out += random->Pick(Adjectives());
        break;
      case 'M':
        out += random->Pick(MainIngredients());
        break;
      case 'D':
        out += random->Pick(Dishes());
        break;
      case 'E':
        out += random->Pick(Extras());
        break;
      case '1':
        out += std::to_string(random->Between(1, 9));
        break;
      case '2':
        out += std::to_string(random->Between(2, 12));
        break;
      default:  // not a token after all, e.g. "{Quick}"
        out += form[i];
        // This continues the for loop and skips the jump below, so for "{X}" only the brace is
        // copied now and "X}" follows as ordinary characters.
        continue;
    }
    // Steps to the closing brace; the loop's own increment then moves past it.
    i += 2;
  }
  return out;
}

}  // namespace tools
