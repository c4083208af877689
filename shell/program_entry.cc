#include "shell/program_entry.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/dry_run.h"
#include "platform/interrupt_cleanup.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "shell/batch_run.h"
#include "shell/command_line.h"
#include "shell/index_command_run.h"
#include "shell/program_end.h"
#include "shell/start_up.h"
#include "shell/version_notice.h"

namespace shell {
namespace {

// What the three programs' usage texts end with.
constexpr std::string_view kCommonUsage =
    "\n"
    "Paths are written the DOS way (C:\\MM\\). A drive letter X: is the\n"
    "directory named by the environment variable DOSDRIVE_X, for example\n"
    "DOSDRIVE_C=~/dos. Needs a terminal of at least 80x25 (UTF-8), except\n"
    "with --batch, --backups and --restore.\n";

constexpr std::string_view kBatchUsage =
    "\n"
    "  --batch           run without a terminal with the saved settings of\n"
    "                    the current directory, as Enter on the parameter\n"
    "                    screen would; progress and errors on standard\n"
    "                    error, the closing lines on standard output\n";
constexpr std::string_view kDryRunUsage =
    "  --dry-run         do everything and write the reports, but change no\n"
    "                    database (with or without --batch)\n";
constexpr std::string_view kBackupsUsage =
    "  --backups PATH    list INDEX.MME and the backups of the database at\n"
    "                    PATH\n";
constexpr std::string_view kRestoreUsage =
    "  --restore PATH NAME\n"
    "                    make backup NAME the live index of the database at\n"
    "                    PATH; the index it replaces becomes the newest\n"
    "                    backup\n";
constexpr std::string_view kHelpUsage =
    "  -h, --help        show this help and exit\n"
    "  -V, --version     show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed, 2 bad command line.\n";

}  // namespace

std::string UsageTextFor(const ProgramProfile& profile) {
  const bool writes = !profile.backup_code.empty();
  std::string text(profile.usage);
  text += kBatchUsage;
  if (writes) text += kDryRunUsage;
  text += kBackupsUsage;
  if (writes) text += kRestoreUsage;
  text += kHelpUsage;
  const std::string code(profile.program_code);
  text += "\nExamples:\n";
  if (writes) {
    text += "  cd ~/mm && " + code +
            " --batch --dry-run    (see what a run "
            "would change)\n";
    text += "  " + code + " --restore ~/dos/MM INDEXOLD." +
            std::string(profile.backup_code) + "0   (undo the last run)\n";
  }
  text += "  " + code + " --backups 'C:\\MM\\'\n";
  text += "  crontab: 0 2 * * * cd ~/mm && " + code +
          " --batch >last-run.txt 2>&1\n";
  text += kCommonUsage;
  return text;
}

namespace {

// GNU programs fail when their help cannot be written (a full disk,
// a closed pipe), rather than claiming success.
int WriteAll(const ProgramProfile& profile, const std::string& text) {
  errno = 0;
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: write error: %s\n",
                 std::string(profile.program_code).c_str(),
                 std::strerror(errno != 0 ? errno : EIO));
    return kExitFailed;
  }
  return kExitDone;
}

// The closing lines of a run without a terminal are its result: when they
// cannot be written the run has failed, whatever it did.
int Finish(const ProgramProfile& profile, int status) {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: write error: %s\n",
                 std::string(profile.program_code).c_str(),
                 std::strerror(errno != 0 ? errno : EIO));
    return kExitFailed;
  }
  return status;
}

// A standard stream that was closed would be the descriptor the next file
// opened gets, and the closing lines would land in a report. A closed one
// gets /dev/null opened for reading in its place, so writing to it still
// fails, as it should.
void ReserveClosedStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int reserved = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (reserved >= 0 && reserved != fd) {
      dup2(reserved, fd);
      close(reserved);
    }
  }
}

// A dry run's scratch folder is made and removed inside the interrupt
// cleanup, so an interrupt at any moment of the run takes it along. What
// stops its start is said once the terminal is given back.
std::string StartDryRunIf(bool dry_run) {
  std::string refusal;
  if (dry_run) platform::StartDryRun(&refusal);
  return refusal;
}

void SayRefusal(const ProgramProfile& profile, const std::string& refusal) {
  if (refusal.empty()) return;
  std::fprintf(stderr, "%s: %s\n", std::string(profile.program_code).c_str(),
               refusal.c_str());
}

int RunOnTerminal(const ProgramProfile& profile, bool dry_run) {
  std::string error;
  if (!platform::TerminalStart(&error)) {
    const std::string code(profile.program_code);
    std::fprintf(stderr, "%s: %s (%s --batch runs without one.)\n",
                 code.c_str(), error.c_str(), code.c_str());
    return kExitFailed;
  }
  // In front of the terminal's handlers, which it hands the signal on to.
  platform::InstallInterruptCleanup();
  const std::string refusal = StartDryRunIf(dry_run);
  platform::SetScreenChangeHook([] { platform::TerminalPaint(false); });
  platform::SetFrameDueQuery(platform::TerminalFrameDue);
  platform::SetShowScreenHook([] { platform::TerminalPaint(true); });
  int status = refusal.empty() ? RunProgram(profile) : kExitFailed;
  platform::SetScreenChangeHook(nullptr);
  platform::SetFrameDueQuery(nullptr);
  platform::SetShowScreenHook(nullptr);
  platform::EndDryRun();
  platform::RemoveInterruptCleanup();
  platform::TerminalStop();
  SayRefusal(profile, refusal);
  return status;
}

// A run without a terminal cleans up after an interrupt just the same (a
// nightly job that is stopped, say).
int RunWithoutTerminal(const ProgramProfile& profile, bool dry_run) {
  platform::InstallInterruptCleanup();
  const std::string refusal = StartDryRunIf(dry_run);
  int status =
      refusal.empty() ? RunBatch(profile, stdout, stderr) : kExitFailed;
  platform::EndDryRun();
  platform::RemoveInterruptCleanup();
  SayRefusal(profile, refusal);
  return Finish(profile, status);
}

}  // namespace

int ProgramMain(const ProgramProfile& profile, int argc, char** argv) {
  ReserveClosedStreams();
  CommandLine line;
  if (!ParseCommandLine(profile, argc, argv, &line, stderr)) {
    return kExitBadCommandLine;
  }
  switch (line.action) {
    case CommandLine::Action::kHelp:
      return WriteAll(profile, UsageTextFor(profile));
    case CommandLine::Action::kVersion:
      return WriteAll(profile, VersionNotice(profile));
    case CommandLine::Action::kBackups:
      return Finish(profile,
                    RunBackupsCommand(profile, line.path, stdout, stderr));
    case CommandLine::Action::kRestore:
      return Finish(profile,
                    RunRestoreCommand(profile, line.path, line.backup_name,
                                      stdout, stderr));
    case CommandLine::Action::kRun:
      break;
  }
  return line.batch ? RunWithoutTerminal(profile, line.dry_run)
                    : RunOnTerminal(profile, line.dry_run);
}

}  // namespace shell
