#include "shell/parameter_screen.h"

#include <string>

#include "platform/clock.h"
#include "platform/screen.h"
#include "shell/furniture.h"
#include "shell/keys.h"
#include "shell/pieces.h"
#include "shell/run_frame.h"
#include "shell/state.h"

namespace shell {
namespace {

constexpr ColorPair kNormal = ColorPair::kNormal;
constexpr ColorPair kHighlight = ColorPair::kHighlight;
constexpr ColorPair kBlinking = ColorPair::kBlinkingHighlight;

enum class FieldEnd { kRedraw, kPathScreen };

const FieldSpec& Field(int k) { return Profile().fields[k - 1]; }

bool IsList(int k) { return Field(k).list_width > 0; }

ColorPair ValuePair(int k) { return IsList(k) ? kHighlight : kNormal; }

// What the field shows of its value: a switch one character, a list its
// width. A hand-edited parameter file can hold longer values ("YES"); they
// are kept and saved as they are, but never drawn over the label's ">".
std::string ShownValue(int k) {
  const size_t width = IsList(k) ? static_cast<size_t>(Field(k).list_width) : 1;
  return State().parameter_set[k].substr(0, width);
}

void DrawParameterScreen() {
  const ProgramProfile& p = Profile();
  FramedHeader();
  PrintAt(4, 8, "Please fill in the following parameters:", kNormal);
  platform::PrintLine("");
  platform::Locate(5, 8);
  PrintPieces({{"(use ", kNormal},
               {"arrows/TAB/Backspace/Home/End", kHighlight},
               {" to navigate)", kNormal}});
  platform::PrintLine("");
  for (int k = 1; k <= p.option_count; ++k) {
    platform::Locate(Field(k).row, Field(k).label_column);
    PrintMarked(Field(k).label);
    platform::PrintLine("");
  }
  platform::Locate(21, 8);
  PrintPieces({{"Once the parameters are correct, Press ", kNormal},
               {"<ENTER>", kBlinking},
               {" to ", kNormal},
               {"Begin Processing", kBlinking},
               {".", kNormal}});
  PrintAt(25, 1, std::string(p.legend_blanks, ' '), kNormal);
  PrintLegend({"<ESC>", "=Abort  ", "<F1>", "=Field Help  ", "<F5>",
               "=File Specs  ", "<F9>", "=Defaults  ", "<ENTER>", "=Start"});
  for (int k = 1; k <= p.option_count; ++k) DrawFieldValue(k);
}

void SetDefaults() {
  for (int k = 1; k <= Profile().option_count; ++k) {
    State().parameter_set[k] = Field(k).f9_default;
  }
}

// Y and N answer switches only: on a character list, which has its own
// entry, they do nothing at all.
void Answer(const char* value) {
  ShellState& s = State();
  if (IsList(s.current_field)) return;
  s.parameter_set[s.current_field] = value;
  NextField();
}

std::string WaitInField() {
  ShellState& s = State();
  s.blink_ref = platform::TimeOfDay() / 100;
  s.cursor_text = "_";
  s.other_text = ShownValue(s.current_field);
  s.cursor_row = s.field_row[s.current_field];
  s.cursor_column = s.field_column[s.current_field];
  UseColors(ValuePair(s.current_field));
  std::string key = ReadKey();
  UseColors(kNormal);
  return key;
}

FieldEnd FieldLoop() {
  ShellState& s = State();
  for (;;) {
    std::string key = WaitInField();
    if (Profile().field_key_hook && Profile().field_key_hook(&key)) continue;
    // Every key is looked up by its code, so ordinary characters that share
    // a code with a function or cursor key act as that key.
    int index = KeyIndex(key);
    if (index == kKeyBackspace || IsPreviousKey(index)) {
      PreviousField();
      continue;
    }
    if (IsNextKey(index)) {
      NextField();
      continue;
    }
    switch (index) {
      case kKeyEsc:
        s.abort_flag = 1;
        RunFrame();
      case kKeyF1:
        FieldHelpPage(s.current_field);
        return FieldEnd::kRedraw;
      case kKeyF5:
        return FieldEnd::kPathScreen;
      case kKeyF9:
        SetDefaults();
        return FieldEnd::kRedraw;
      case kKeyHome:
        s.current_field = 1;
        return FieldEnd::kRedraw;
      case kKeyEnd:
        s.current_field = Profile().option_count;
        return FieldEnd::kRedraw;
      case kKeyY:
        Answer("Y");
        break;
      case kKeyN:
        Answer("N");
        break;
      case kKeyEnter:
        RunFrame();
      default:
        break;
    }
  }
}

}  // namespace

void ParameterScreen() {
  ScopedSection section(Sections().parameter_screen);
  for (;;) {
    DrawParameterScreen();
    if (FieldLoop() == FieldEnd::kPathScreen) return;
  }
}

void DrawFieldValue(int k) {
  PrintAt(State().field_row[k], State().field_column[k], ShownValue(k),
          ValuePair(k));
  UseColors(kNormal);
}

void NextField() {
  ShellState& s = State();
  ScopedSection section(Sections().next_field);
  DrawFieldValue(s.current_field);
  if (++s.current_field > Profile().option_count) s.current_field = 1;
  s.other_text = ShownValue(s.current_field);
  s.cursor_text = "_";
}

void PreviousField() {
  ShellState& s = State();
  ScopedSection section(Sections().previous_field);
  DrawFieldValue(s.current_field);
  if (--s.current_field < 1) s.current_field = Profile().option_count;
  s.other_text = ShownValue(s.current_field);
  s.cursor_text = "_";
}

void FieldHelpPage(int k) {
  ScopedSection section(Sections().field_help[k - 1]);
  const FieldSpec& field = Field(k);
  PlainHeader();
  // The row holds nothing else, so the whole value shows here, up to the
  // screen's edge: the place to see what a hand-edited file put in a field.
  const std::string title =
      std::string(field.help_title) + State().parameter_set[k] + ">";
  PrintAt(field.row, field.label_column,
          title.substr(0, platform::kColumns - field.label_column), kHighlight);
  platform::PrintLine("");
  UseColors(kNormal);
  platform::PrintLine("");
  for (int i = 0; i < field.help_line_count; ++i) {
    PrintMarked(field.help_lines[i]);
    platform::PrintLine("");
  }
  KeyPrompt();
}

}  // namespace shell
