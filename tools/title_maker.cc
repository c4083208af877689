/*
 * Builds titles by expanding word patterns and then, with quirks on, distorting some of them;
 * repeats instead start from an earlier title and vary it. The maker holds no state but the quirks
 * flag, so a title depends on its arguments and on the state of the caller's random source.
 * Adding, dropping or reordering a draw therefore changes the titles that follow for the same
 * seed. Fresh and Repeat both cut to the title width last, because the steps before can lengthen
 * the text.
 */
#include "tools/title_maker.h"

#include "tools/ascii_case.h"
#include "tools/food_words.h"
#include "tools/record_layout.h"

namespace tools {
namespace {

void CutToWidth(std::string* title) {
  if (title->size() > static_cast<size_t>(kTitleWidth)) {
    title->resize(kTitleWidth);
  }
}

// Flips the case of each word's first letter ("Chocolate Cake" becomes
// "chocolate cake"): a near-repeat that differs in case only.
std::string FlipWordStarts(std::string text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // Looking back at text[i - 1] after it may have been flipped is fine, since a flip never
    // creates or removes a space.
    const bool start = i == 0 || text[i - 1] == ' ';
    char& c = text[i];
    if (!start) continue;
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 32);
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
    }
  }
  return text;
}

// The result tells whether anything was replaced, which lets Repeat fall through to another
// substitution.
bool ReplaceFirst(std::string* text, std::string_view from,
                  std::string_view to) {
  const size_t at = text->find(from);
  if (at == std::string::npos) return false;
  text->replace(at, from.size(), to);
  return true;
}

}  // namespace

std::string TitleMaker::Fresh(RandomSource* random) const {
  std::string title =
      quirks_ && random->Percent(20) ? Quirky(random) : Plain(random);
  if (quirks_) title = Reshape(std::move(title), random);
  CutToWidth(&title);
  return title;
}

std::string TitleMaker::Plain(RandomSource* random) const {
  const uint32_t form = random->Below(100);
  std::string_view pattern = "{A} {M} {D} with {E}";
  // The limits are cumulative: 25, 25, 20, 15 and 10 percent for the forms below, and the last 5
  // percent keep the longest pattern set above.
  if (form < 25) {
    pattern = "{A} {D}";
  } else if (form < 50) {
    pattern = "{M} {D}";
  } else if (form < 70) {
    pattern = "{A} {M} {D}";
  } else if (form < 85) {
    pattern = "{M} {D} with {E}";
  } else if (form < 95) {
    pattern = "{A} {D} with {E}";
  }
  std::string title = ExpandTemplate(pattern, random);
  CutToWidth(&title);
  return title;
}

std::string TitleMaker::Quirky(RandomSource* random) const {
  const uint32_t kind = random->Below(100);
  if (kind < 40) return ExpandTemplate(random->Pick(JoinedForms()), random);
  if (kind < 50) return ExpandTemplate(random->Pick(TildeForms()), random);
  if (kind < 65) return ExpandTemplate(random->Pick(NumberedForms()), random);
  if (kind < 80) return ExpandTemplate(random->Pick(SpecialForms()), random);
  if (kind < 92) return ExpandTemplate(random->Pick(AccentedForms()), random);
  if (kind < 95) return "";
  return FillToWidth(Plain(random), random);
}

// Damage that can hit any title: case, spacing, full width.
std::string TitleMaker::Reshape(std::string title, RandomSource* random) const {
  if (random->PerMille(20)) {
    title = AsciiUpper(std::move(title));
  } else if (random->PerMille(10)) {
    title = AsciiLower(std::move(title));
  }
  // The search starts at a random position and doubles the next space after it; if none follows,
  // the title stays as it is.
  if (random->PerMille(30)) {
    const size_t space =
        title.find(' ', random->Below(static_cast<uint32_t>(title.size())));
    if (space != std::string::npos) title.insert(space, " ");
  }
  if (random->PerMille(20)) {
    title.insert(0, static_cast<size_t>(random->Between(1, 3)), ' ');
  }
  if (random->PerMille(5)) title += "  ";
  // Filling comes last so that spaces added above count towards the width and nothing later pushes
  // the ending out.
  if (random->PerMille(10)) title = FillToWidth(std::move(title), random);
  return title;
}

std::string TitleMaker::Repeat(std::string_view earlier,
                               RandomSource* random) const {
  std::string title(earlier);
  const uint32_t kind = random->Below(100);
  if (!quirks_) {
    // Plain repeats stay at 60% identical, 20% with " II" and 20% with an extra, so they bring in
    // no digits or punctuation.
    if (kind >= 80) {
      title += " with ";
      title += random->Pick(Extras());
    } else if (kind >= 60) {
      title += " II";
    }
  } else if (kind < 35) {
    // the same title again
  } else if (kind < 45) {
    title = AsciiUpper(std::move(title));
  } else if (kind < 50) {
    title = AsciiLower(std::move(title));
  } else if (kind < 55) {
    title = FlipWordStarts(std::move(title));
  } else if (kind < 65) {
    title += " II";
  } else if (kind < 73) {
    title += " 2";
  } else if (kind < 77) {
    title += " #2";
  } else if (kind < 87) {
    title += " with ";
    title += random->Percent(50) ? "Bacon" : random->Pick(Extras());
  } else if (kind < 95) {
    // The && stops at the first success. Otherwise "Bread & Butter" would become "Bread and
    // Butter" and be turned straight back.
    if (!ReplaceFirst(&title, " & ", " and ") &&
        !ReplaceFirst(&title, " and ", " & ")) {
      ReplaceFirst(&title, " with ", " and ");
    }
  } else if (!ReplaceFirst(&title, " ", "  ")) {
    title.insert(0, " ");
  }
  // A suffix can be lost here: 58 characters plus " II" keep only " I", and a 60-character title
  // comes out unchanged.
  CutToWidth(&title);
  return title;
}

std::string TitleMaker::FillToWidth(std::string title,
                                    RandomSource* random) const {
  if (title.empty()) title = Plain(random);
  bool with_used = title.find(" with ") != std::string::npos;
  // The loop runs until the title is longer than the width, so the resize below only ever cuts and
  // never pads with null characters. Each pass adds at least the joining space, so it ends.
  while (title.size() <= static_cast<size_t>(kTitleWidth)) {
    if (!with_used) {
      title += " with ";
      with_used = true;
    } else {
      title += quirks_ && random->Percent(50) ? " and " : " ";
    }
    title += random->Pick(Extras());
  }
  title.resize(kTitleWidth);
  // A trailing space would not count towards the length byte.
  if (title.back() == ' ') title.back() = 's';
  return title;
}

}  // namespace tools
