#include "shell/start_up.h"

#include "platform/clock.h"
#include "platform/dos_file.h"
#include "platform/failure.h"
#include "platform/folder_lock.h"
#include "platform/screen.h"
#include "shell/error_trap.h"
#include "shell/furniture.h"
#include "shell/keys.h"
#include "shell/listed_paths.h"
#include "shell/parameter_file.h"
#include "shell/path_screen.h"
#include "shell/program_end.h"
#include "shell/state.h"
#include "shell/version_notice.h"

namespace shell {
namespace {

constexpr std::string_view kCredits =
    "          Written for the keepers of large Meal-Master (tm) collections";
constexpr std::string_view kPassOn =
    "  This utility is free software under the MIT licence: pass it on "
    "freely.";
// The terms: the copyright line, then the warranty.
constexpr std::string_view kWarranty[2] = {
    ". It comes with",
    "  no warranty of any kind: keep a copy of your databases.",
};
constexpr std::string_view kTrademark[2] = {
    "  Meal-Master (tm) is a registered trademark of its owners. This utility "
    "is",
    "  neither made nor supported by them.",
};

// The work files, the parameter file and the reports of the current
// directory belong to one program at a time: a second one started here
// would share them silently, so it ends at once, before it reads or writes
// any of them.
void LockCurrentDirectory() {
  ScopedSection section(Sections().parameter_probe);
  if (platform::LockFolder(".\\", platform::LockKind::kExclusive) ==
      platform::LockOutcome::kInUse) {
    NoteErrorDetail(
        "The current directory is in use by another program of the suite");
    // Set before the report, which is passed nothing but the section number.
    State().error_code = platform::kErrPermissionDenied;
    ErrorReport(Sections().parameter_probe);
  }
}

}  // namespace

void TitleScreen() {
  const ProgramProfile& p = Profile();
  ScopedSection section(Sections().title_screen);
  UseColors(ColorPair::kNormal);
  platform::ClearScreen();
  for (int row = 1; row <= 3; ++row) platform::PrintLine("");
  UseColors(ColorPair::kHighlight);
  for (int i = 0; i < 5; ++i) {
    platform::Locate(4 + i, p.banner_column);
    platform::PrintLine(p.banner[i]);
  }
  UseColors(ColorPair::kNormal);
  platform::PrintLine("");
  platform::PrintLine("");
  platform::PrintLine(kCredits);
  platform::PrintLine("");
  platform::PrintLine(p.description[0]);
  platform::PrintLine(p.description[1]);
  platform::PrintLine("");
  platform::PrintLine(kPassOn);
  platform::PrintLine("");
  platform::PrintLine("  " + std::string(kCopyrightLine) +
                      std::string(kWarranty[0]));
  platform::PrintLine(kWarranty[1]);
  platform::PrintLine("");
  platform::PrintLine(kTrademark[0]);
  platform::PrintLine(kTrademark[1]);
  // The boxes come after the text: kCredits is printed from column 1, so its leading blanks would
  // overwrite the sides of frames already drawn. The inner box, rows 2 to 12, holds the banner on
  // rows 4 to 8 and kCredits on row 11.
  DrawBox(1, 1, 25, 80, BoxStyle::kDouble);
  UseColors(ColorPair::kHighlight);
  DrawBox(2, 7, 12, 73, BoxStyle::kDouble);
  UseColors(ColorPair::kNormal);
}

void StartUp(const ProgramProfile& profile) {
  ResetState(profile);
  ShellState& s = State();
  platform::ClearScreen();
  InstallErrorTrap();
  s.current_section = profile.sections.start_up;
  s.run_clock = static_cast<float>(platform::TimeOfDay());
  // The texts come first: a colours file that cannot be read ends in the
  // error report, which names the failure by its text.
  BuildErrorMessageTable();
  LoadColorScheme();
  TitleScreen();
  {
    ScopedSection section(profile.sections.title_screen);
    for (int k = 1; k <= profile.option_count; ++k) {
      s.field_row[k] = profile.fields[k - 1].row;
      s.field_column[k] = profile.fields[k - 1].value_column;
    }
  }
  {
    ScopedSection section(profile.sections.key_table);
    BuildKeyCodeTable();
  }
  LockCurrentDirectory();
  LoadParameters();
  ApplyListedPaths();
  s.current_section = profile.sections.start_up_end;
  s.current_window = Window::kOutput;
  KeyPrompt();
  s.current_field = 1;
  s.current_row = 1;
  s.current_page = 1;
  s.path_error_flag = 0;
  PathScreen();
}

int RunProgram(const ProgramProfile& profile) {
  for (;;) {
    try {
      StartUp(profile);
    } catch (const ProgramRestart&) {
      continue;
    } catch (const ProgramEnd&) {
      break;
    }
  }
  // Files are closed before the locks go, so that another program can't take the folder while this
  // one still has files open there.
  platform::DosFile::CloseAll();
  platform::ReleaseFolderLocks();
  return State().exit_status;
}

}  // namespace shell
