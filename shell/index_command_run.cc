#include "shell/index_command_run.h"

#include "platform/ascii.h"
#include "platform/atomic_replace.h"
#include "platform/clock.h"
#include "platform/dos_file.h"
#include "platform/folder_lock.h"
#include "shell/database_selection.h"
#include "shell/error_trap.h"
#include "shell/line_reporter.h"
#include "shell/program_end.h"
#include "shell/state.h"

namespace shell {
namespace {

// A database folder as a directory text: the separator the programs append
// file names to.
std::string AsDirectory(const std::string& path) {
  if (path.empty()) return ".\\";
  const char last = path.back();
  if (last == '\\' || last == '/') return path;
  return path + (path.find('\\') != std::string::npos ? "\\" : "/");
}

// The start-up a command needs for its failures to reach the error trap and
// its report: a fresh state, the trap, the message table.
void StartCommandState(const ProgramProfile& profile) {
  ResetState(profile);
  InstallErrorTrap();
  BuildErrorMessageTable();
  State().current_section = profile.sections.run_frame_processing;
  State().run_clock = static_cast<float>(platform::TimeOfDay());
}

// The slot of `name` when it is a backup name of the program's kind
// (case does not matter), else -1.
int BackupSlot(const ProgramProfile& profile, const std::string& name) {
  const std::string upper = platform::AsciiUpper(name);
  const std::string stem = "INDEXOLD." + std::string(profile.backup_code);
  if (upper.size() != stem.size() + 1 || upper.compare(0, stem.size(), stem)) {
    return -1;
  }
  const char digit = upper.back();
  return digit >= '0' && digit <= '9' ? digit - '0' : -1;
}

}  // namespace

int RunBackupsCommand(const ProgramProfile& profile, const std::string& path,
                      FILE* out, FILE* err) {
  StartCommandState(profile);
  const std::string code(profile.program_code);
  const std::string directory = AsDirectory(path);
  std::string text;
  if (int failure =
          profile.index_commands->list_index_files(directory, &text)) {
    std::fprintf(err, "%s: %s: %s\n", code.c_str(), path.c_str(),
                 std::string(ErrorMessage(failure)).c_str());
    return kExitFailed;
  }
  if (text.empty()) {
    std::fprintf(err, "%s: %s: INDEX.MME not found in this path\n",
                 code.c_str(), path.c_str());
    return kExitFailed;
  }
  std::fputs(text.c_str(), out);
  return kExitDone;
}

int RunRestoreCommand(const ProgramProfile& profile, const std::string& path,
                      const std::string& name, FILE* out, FILE* err) {
  const std::string code(profile.program_code);
  const int slot = BackupSlot(profile, name);
  if (slot < 0) {
    std::fprintf(err,
                 "%s: %s is not a backup %s makes (INDEXOLD.%s0 to "
                 "INDEXOLD.%s9)\n",
                 code.c_str(), name.c_str(), code.c_str(),
                 std::string(profile.backup_code).c_str(),
                 std::string(profile.backup_code).c_str());
    return kExitBadCommandLine;
  }
  StartCommandState(profile);
  const std::string directory = AsDirectory(path);
  if (platform::FileSize(directory + platform::AsciiUpper(name)) <= 0) {
    std::fprintf(err, "%s: %s: no backup %s in this path\n", code.c_str(),
                 path.c_str(), platform::AsciiUpper(name).c_str());
    return kExitFailed;
  }
  // The same lock a run takes: no program of the suite works on the
  // database while its index is put back.
  if (!LockDatabase(directory)) {
    std::fprintf(err, "%s: %s: In use by another program\n", code.c_str(),
                 path.c_str());
    return kExitFailed;
  }
  std::string restored_name;
  try {
    restored_name = profile.index_commands->restore_backup(directory, slot);
  } catch (const ProgramEnd&) {
    // The error report or the backup-limit message ended it.
    platform::DosFile::CloseAll();
    platform::ReleaseFolderLocks();
    WriteClosingText(err);
    std::fprintf(err, "%s: %s was not restored\n", code.c_str(),
                 platform::AsciiUpper(name).c_str());
    return kExitFailed;
  }
  platform::ReleaseFolderLocks();
  std::fprintf(out,
               "%s: %s is the live index of %s again; the index it replaced "
               "is INDEXOLD.%s0, the backup itself is now %s\n",
               code.c_str(), platform::AsciiUpper(name).c_str(), path.c_str(),
               std::string(profile.backup_code).c_str(), restored_name.c_str());
  return kExitDone;
}

}  // namespace shell
