/*
 * Asks the user, in a modal key loop, what to do with one category text that the table does not
 * hold. The prompt is drawn once; the loop then redraws the list, waits for a key and either moves
 * the selection or ends with an answer. The selection is an index into the shared category table,
 * whose entry 0 is borrowed for the skip line, so the movement helpers must keep it between 0 and
 * the table's count. Picks and deletions are handed to the ReplaceList before the screen areas are
 * blanked again.
 */
#include "catclean/category_picker.h"

#include "catclean/rbrx_fields.h"
#include "catclean/rbrx_sections.h"
#include "catclean/replace_list.h"
#include "mmdb/category_table.h"
#include "mmdb/recipe_record.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/furniture.h"
#include "shell/keys.h"
#include "shell/state.h"

namespace catclean {
namespace {

using shell::ColorPair;

// Exactly 11 characters, the width of a category, so it fills a list row like any other entry.
constexpr std::string_view kSkipEntry = "  SKIP IT  ";
// The list fills the inside of the box drawn from row 3, column 65 to row 14, column 77: ten rows,
// 4 to 13, and eleven columns, 66 to 76. Change these together with the box.
constexpr int kListTop = 4;
constexpr int kListColumn = 66;
constexpr int kListRows = 10;

void ShowPrompt(std::string_view title, std::string_view category) {
  platform::Locate(16, 1);
  shell::UseColors(ColorPair::kNormal);
  platform::Print("Recipe  : ");
  platform::Print(title);
  platform::Locate(17, 1);
  platform::Print("Category: ");
  platform::Print(category);
  platform::Print(" ");
  shell::UseColors(ColorPair::kBlinkingHighlight);
  platform::Print("does not exist");
  shell::UseColors(ColorPair::kNormal);
  platform::Print(" on the category table.");
}

void ShowBoxAndHelp() {
  shell::UseColors(ColorPair::kNormal);
  shell::DrawBox(3, 65, 14, 77, shell::BoxStyle::kSingle);
  platform::Locate(19, 1);
  shell::PrintMarked(
      "Use the \x01PG UP/DN & ARROWS\x01 then \x01<ENTER>\x01 to select a "
      "valid category.");
  platform::Locate(20, 1);
  shell::PrintMarked(
      "Select \x01SKIP IT\x01 to skip this category or \x01<DEL>\x01 to "
      "delete it.");
  platform::Locate(21, 1);
  shell::PrintMarked("Use \x01<ESC>\x01 to turn off this feature.");
}

// The selected entry stands on the top row; the list scrolls under it.
void ShowList(int selection) {
  const mmdb::CategoryTable& table = mmdb::TheCategoryTable();
  static const std::string kBlankEntry(mmdb::kCategoryWidth, ' ');
  for (int i = 0; i < kListRows; ++i) {
    const int k = selection + i;
    // Rows past the last entry are overwritten with blanks, or names from the previous position
    // would stay there. With 3 entries and selection 2, rows 4 and 5 show entries 2 and 3 and the
    // other eight are blank.
    const std::string& entry =
        k <= table.category_count ? table.entries[k] : kBlankEntry;
    shell::PrintAt(kListTop + i, kListColumn, entry,
                   i == 0 ? ColorPair::kSelection : ColorPair::kNormal);
  }
  shell::UseColors(ColorPair::kNormal);
}

int MovePrevious(int selection) {
  shell::ScopedSection section(kPickerPreviousSection);
  return selection > 0 ? selection - 1 : selection;
}

int MoveNext(int selection) {
  shell::ScopedSection section(kPickerNextSection);
  return selection < mmdb::TheCategoryTable().category_count ? selection + 1
                                                             : selection;
}

int PagePrevious(int selection) {
  shell::ScopedSection section(kPickerPageUpSection);
  // Stops at the skip line: from 14 to 4, but from 9 to 0.
  return selection > 9 ? selection - 10 : 0;
}

int PageNext(int selection) {
  shell::ScopedSection section(kPickerPageDownSection);
  // Stops at the last entry: with 25 entries, 20 goes to 25 rather than 30.
  return std::min(selection + 10, mmdb::TheCategoryTable().category_count);
}

// Leaves the screen as it was before the question: the progress area
// beside the box is not touched.
void ClearPicker() {
  const std::string line(platform::kColumns, ' ');
  for (int row : {16, 17, 19, 20, 21}) {
    shell::PrintAt(row, 1, line, ColorPair::kNormal);
  }
  // 13 columns from 65 reach column 77, so the border goes too.
  const std::string box_row(13, ' ');
  for (int row = 3; row <= 14; ++row) {
    shell::PrintAt(row, 65, box_row, ColorPair::kNormal);
  }
}

}  // namespace

// *stop_asking is written only on Esc, so the caller must set it to false first.
std::string PickCategory(std::string_view title, std::string_view category,
                         bool* stop_asking) {
  shell::ScopedSection section(kPickerSection);
  mmdb::CategoryTable& table = mmdb::TheCategoryTable();
  ShowPrompt(title, category);
  // Keys typed while the run went on were not meant for this question.
  platform::DiscardTypedKeys();

  // Skip and Esc leave this as it is, which returns the category unchanged.
  std::string answer(category);
  bool restart = true;
  int selection = 0;
  for (bool done = false; !done;) {
    if (restart) {
      ShowBoxAndHelp();
      // Real entries start at 1, so this overwrites no category.
      table.entries[0] = kSkipEntry;
      selection = 0;
      restart = false;
    }
    ShowList(selection);
    const int key = shell::KeyIndex(shell::WaitForKey());
    if (shell::IsPreviousKey(key) || key == shell::kKeyBackspace) {
      selection = MovePrevious(selection);
    } else if (shell::IsNextKey(key)) {
      selection = MoveNext(selection);
    } else if (key == shell::kKeyPageUp) {
      selection = PagePrevious(selection);
    } else if (key == shell::kKeyPageDown) {
      selection = PageNext(selection);
    } else if (key == shell::kKeyHome) {
      // Home goes through the restart branch, which redraws the box and help and returns to the
      // skip line.
      restart = true;
    } else if (key == shell::kKeyEsc) {
      shell::State().parameter_set[kSearchReplace] = "N";
      *stop_asking = true;
      done = true;
    } else if (key == shell::kKeyEnter) {
      // Enter on entry 0 is the skip: no pair is learned.
      if (selection > 0) {
        LearnPair(category, table.entries[selection]);
        answer = table.entries[selection];
      }
      done = true;
    } else if (key == shell::kKeyDelete) {
      const std::string deleted(mmdb::kCategoryWidth, ' ');
      LearnPair(category, deleted);
      answer = deleted;
      done = true;
    }
  }
  ClearPicker();
  return answer;
}

}  // namespace catclean
