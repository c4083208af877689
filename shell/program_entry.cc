#include "shell/program_entry.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/dry_run.h"
#include "platform/interrupt_cleanup.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "shell/backups_kept.h"
#include "shell/batch_run.h"
#include "shell/command_line.h"
#include "shell/index_command_run.h"
#include "shell/listed_paths.h"
#include "shell/program_end.h"
#include "shell/run_summary.h"
#include "shell/start_up.h"
#include "shell/version_notice.h"

namespace shell {
namespace {

// What the three programs' usage texts end with.
constexpr std::string_view kCommonUsage =
    "\n"
    "Paths are written the DOS way (C:\\MM\\). A drive letter X: is the\n"
    "directory named by the environment variable DOSDRIVE_X, for example\n"
    "DOSDRIVE_C=~/dos. A database path holds at most 51 characters on the\n"
    "path screen; a drive letter keeps a long one short. Names are found\n"
    "whatever the case of their letters a to z. Needs a terminal of at\n"
    "least 80x25 (UTF-8), except with --batch, --backups and --restore.\n";

constexpr std::string_view kListUsage =
    "\n"
    "  -C DIR            run as if started in DIR (as make and tar take it):\n"
    "                    the parameter file, colors.mmf, the work files and\n"
    "                    every relative path below are those of DIR\n"
    "  --databases FILE  work on the database folders listed in FILE, one\n"
    "                    per line (Linux or DOS form, ~ for the home\n"
    "                    directory, # for a comment; at most 90) instead of\n"
    "                    the saved ones; the path screen starts with them\n"
    "                    and they are saved as usual\n"
    "  --output DIR      the same for the output folder\n";
constexpr std::string_view kBatchUsage =
    "\n"
    "  --batch           run without a terminal with the saved settings of\n"
    "                    the current directory, as Enter on the parameter\n"
    "                    screen would; progress and errors on standard\n"
    "                    error, the closing lines on standard output\n";
constexpr std::string_view kDryRunUsage =
    "  --dry-run         do everything and write the reports, but change no\n"
    "                    database (with or without --batch)\n";
constexpr std::string_view kJsonUsage =
    "  --json            with --batch: the run's summary as one JSON object\n"
    "                    on standard output in place of the closing lines\n"
    "                    (also when the run fails)\n";
constexpr std::string_view kBackupsUsage =
    "  --backups PATH    list INDEX.MME and the backups of the database at\n"
    "                    PATH\n";
constexpr std::string_view kKeepBackupsUsage =
    "  --keep-backups N  keep at most N backups (1 to 10) of each database:\n"
    "                    before a run or a restore makes its backup, the\n"
    "                    oldest beyond the newest N-1 are removed, so it\n"
    "                    never stops at the limit of ten\n";
constexpr std::string_view kRestoreUsage =
    "  --restore PATH NAME\n"
    "                    make backup NAME the live index of the database at\n"
    "                    PATH; the index it replaces becomes the newest\n"
    "                    backup\n"
    "  --force           with --restore: also a backup whose length is not\n"
    "                    a whole number of 634-byte records\n";
constexpr std::string_view kHelpUsage =
    "  -h, --help        show this help and exit\n"
    "  -V, --version     show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed, 2 bad command line.\n";

// The full name of this program's file, as a crontab line needs it; the
// install's usual place when it cannot be told.
std::string InstalledPath(const std::string& code) {
  std::error_code error;
  const std::filesystem::path self =
      std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || self.filename() != code) return "/usr/local/bin/" + code;
  return self.string();
}

}  // namespace

std::string UsageTextFor(const ProgramProfile& profile) {
  const bool writes = !profile.backup_code.empty();
  std::string text(profile.usage);
  text += kListUsage;
  text += kBatchUsage;
  if (writes) text += kDryRunUsage;
  if (writes) text += kKeepBackupsUsage;
  text += kJsonUsage;
  text += kBackupsUsage;
  if (writes) text += kRestoreUsage;
  text += kHelpUsage;
  const std::string code(profile.program_code);
  text += "\nExamples:\n";
  if (writes) {
    text += "  " + code +
            " -C ~/mm --batch --dry-run    (see what a run would change)\n";
    text += "  " + code + " --restore ~/dos/MM INDEXOLD." +
            std::string(profile.backup_code) + "0   (undo the last run)\n";
  }
  text += "  " + code + " --backups 'C:\\MM\\'\n";
  text += "  " + code + " --databases ~/mm/databases.txt --output ~/mm\n";
  // cron's PATH holds neither ~/.local/bin nor /usr/local/bin: the line
  // names the program where this one is installed.
  text += "  crontab: 0 2 * * * " + InstalledPath(code) + " -C ~/mm" +
          " --databases databases.txt --batch" +
          (writes ? " --keep-backups 5" : "") + " >>~/mm/nightly.log 2>&1\n";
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
int RunWithoutTerminal(const ProgramProfile& profile, bool dry_run, bool json) {
  platform::InstallInterruptCleanup();
  const std::string refusal = StartDryRunIf(dry_run);
  int status =
      refusal.empty() ? RunBatch(profile, stdout, stderr, json) : kExitFailed;
  platform::EndDryRun();
  platform::RemoveInterruptCleanup();
  SayRefusal(profile, refusal);
  return Finish(profile, status);
}

// -C: before anything else, so the parameter file, colors.mmf, the work
// files and every relative path are those of the folder asked for.
bool EnterDirectories(const ProgramProfile& profile,
                      const std::vector<std::string>& directories) {
  for (const std::string& directory : directories) {
    if (chdir(directory.c_str()) != 0) {
      std::fprintf(stderr, "%s: cannot change to directory '%s': %s\n",
                   std::string(profile.program_code).c_str(), directory.c_str(),
                   std::strerror(errno));
      return false;
    }
  }
  return true;
}

// The list of databases and the output folder of the command line, read
// and checked. With --json a refused list is a summary too: its lines go to
// standard error as always and into the summary's error.
bool PrepareCommandLinePaths(const ProgramProfile& profile,
                             const CommandLine& line) {
  char* data = nullptr;
  size_t size = 0;
  FILE* refusals = line.json ? open_memstream(&data, &size) : nullptr;
  const bool accepted =
      PrepareListedPaths(profile, line.databases_file, line.output_folder,
                         refusals ? refusals : stderr);
  if (refusals == nullptr) return accepted;
  std::fclose(refusals);
  std::fwrite(data, 1, size, stderr);
  if (!accepted) {
    NoteFailureLines(std::string_view(data, size));
    std::printf("%s\n", RunSummaryJson(kExitFailed, "").c_str());
  }
  std::free(data);
  return accepted;
}

// The run itself, on the terminal or without one, from the listed paths
// when there are any.
int Run(const ProgramProfile& profile, const CommandLine& line) {
  if ((!line.databases_file.empty() || !line.output_folder.empty()) &&
      !PrepareCommandLinePaths(profile, line)) {
    return kExitFailed;
  }
  int status = line.batch ? RunWithoutTerminal(profile, line.dry_run, line.json)
                          : RunOnTerminal(profile, line.dry_run);
  ForgetListedPaths();
  return status;
}

}  // namespace

int ProgramMain(const ProgramProfile& profile, int argc, char** argv) {
  ReserveClosedStreams();
  CommandLine line;
  if (!ParseCommandLine(profile, argc, argv, &line, stderr)) {
    return kExitBadCommandLine;
  }
  if (!EnterDirectories(profile, line.directories)) return kExitFailed;
  switch (line.action) {
    case CommandLine::Action::kHelp:
      return WriteAll(profile, UsageTextFor(profile));
    case CommandLine::Action::kVersion:
      return WriteAll(profile, VersionNotice(profile));
    case CommandLine::Action::kBackups:
      return Finish(profile,
                    RunBackupsCommand(profile, line.path, stdout, stderr));
    case CommandLine::Action::kRestore: {
      // Interrupted, a restore takes its part-made copy along and says
      // which index is live.
      platform::InstallInterruptCleanup();
      const int status = RunRestoreCommand(
          profile, line.path, line.backup_name, stdout, stderr,
          {.force = line.force, .backups_kept = line.keep_backups});
      platform::RemoveInterruptCleanup();
      return Finish(profile, status);
    }
    case CommandLine::Action::kRun:
      break;
  }
  SetBackupsKept(line.keep_backups);
  return Run(profile, line);
}

}  // namespace shell
