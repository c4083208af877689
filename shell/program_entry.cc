#include "shell/program_entry.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/interrupt_cleanup.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "shell/start_up.h"

namespace shell {
namespace {

// What the three programs' usage texts end with.
constexpr std::string_view kCommonUsage =
    "\n"
    "Paths are written the DOS way (C:\\MM\\). A drive letter X: is the\n"
    "directory named by the environment variable DOSDRIVE_X, for example\n"
    "DOSDRIVE_C=~/dos. Needs a terminal of at least 80x25 (UTF-8).\n";

void PrintUsage(const ProgramProfile& profile, FILE* out) {
  std::fputs(std::string(profile.usage).c_str(), out);
  std::fputs(std::string(kCommonUsage).c_str(), out);
}

}  // namespace

int ProgramMain(const ProgramProfile& profile, int argc, char** argv) {
  std::string code(profile.program_code);
  if (argc > 1) {
    std::string_view arg = argv[1];
    if (argc == 2 && arg == "--help") {
      PrintUsage(profile, stdout);
      return 0;
    }
    if (argc == 2 && arg == "--version") {
      std::printf("%s %s\n", code.c_str(),
                  std::string(profile.version_text).c_str());
      return 0;
    }
    PrintUsage(profile, stderr);
    return 2;
  }
  std::string error;
  if (!platform::TerminalStart(&error)) {
    std::fprintf(stderr, "%s: %s\n", code.c_str(), error.c_str());
    return 1;
  }
  // In front of the terminal's handlers, which it hands the signal on to.
  platform::InstallInterruptCleanup();
  platform::SetScreenChangeHook([] { platform::TerminalPaint(false); });
  platform::SetFrameDueQuery(platform::TerminalFrameDue);
  platform::SetShowScreenHook([] { platform::TerminalPaint(true); });
  int status = RunProgram(profile);
  platform::SetScreenChangeHook(nullptr);
  platform::SetFrameDueQuery(nullptr);
  platform::SetShowScreenHook(nullptr);
  platform::RemoveInterruptCleanup();
  platform::TerminalStop();
  return status;
}

}  // namespace shell
