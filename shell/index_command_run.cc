#include "shell/index_command_run.h"

#include <cstdlib>

#include "mmdb/index_folder.h"
#include "mmdb/index_listing.h"
#include "mmdb/index_restore.h"
#include "mmdb/recipe_index.h"
#include "mmdb/recipe_record.h"
#include "platform/ascii.h"
#include "platform/atomic_replace.h"
#include "platform/clock.h"
#include "platform/dos_file.h"
#include "platform/folder_lock.h"
#include "platform/interrupt_cleanup.h"
#include "platform/picture.h"
#include "shell/database_selection.h"
#include "shell/error_trap.h"
#include "shell/line_reporter.h"
#include "shell/program_end.h"
#include "shell/state.h"

namespace shell {
namespace {

using mmdb::RestoreOptions;
using mmdb::RestoreReport;
using mmdb::RestoreRequest;
using Refusal = RestoreReport::Refusal;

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

std::string RecipesText(int64_t bytes) {
  const int64_t recipes = mmdb::RecipesInIndexOf(bytes);
  return platform::FormatWithCommas(recipes) +
         (recipes == 1 ? " recipe" : " recipes");
}

// " (1,234 recipes)", or nothing for a size not known.
std::string RecipesNote(int64_t bytes) {
  return bytes < 0 ? "" : " (" + RecipesText(bytes) + ")";
}

// Backups of another size are not wrong (recipes are added and deleted
// between runs), but one of another database is: a tenth apart is worth
// a word.
bool CountsDifferMuch(int64_t backup_bytes, int64_t live_bytes) {
  if (backup_bytes < 0 || live_bytes < mmdb::kRecordSize) return false;
  const int64_t a = mmdb::RecipesInIndexOf(backup_bytes);
  const int64_t b = mmdb::RecipesInIndexOf(live_bytes);
  return std::llabs(a - b) * 10 > std::max(a, b);
}

std::string NameList(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    text += (text.empty() ? "" : ", ") + name;
  }
  return text;
}

// The last line of a restore, from what its report says at this moment:
// which bytes are live, under which name each of the two indexes is.
std::string ClosingLine(const ProgramProfile& profile, const std::string& path,
                        const std::string& name, const RestoreReport& report,
                        bool failed) {
  const std::string code(profile.program_code);
  std::string line = code + ": ";
  if (report.backup_live) {
    line += name + " is the live index of " + path + " again" +
            RecipesNote(report.backup_bytes);
    if (failed) line += ", though its last step failed";
    // A database whose INDEX.MME had gone had none to keep.
    line += report.live_bytes < 0
                ? "; there was no INDEX.MME to replace"
                : "; the index it replaced" + RecipesNote(report.live_bytes) +
                      " is INDEXOLD." + std::string(profile.backup_code) + "0";
    line += report.backup_now.empty()
                ? ", the backup itself was let go (--keep-backups)"
                : ", the backup itself is now " + report.backup_now;
  } else {
    line += name + " was not restored; INDEX.MME of " + path +
            " is still the index it was" + RecipesNote(report.live_bytes);
    if (report.backup_now != name) {
      line += ", the backup is now " + report.backup_now;
    } else if (report.moved) {
      line += ", the backup is still " + name;
    } else {
      line += ", nothing was moved";
    }
  }
  if (!report.let_go.empty()) {
    line += "; --keep-backups let " + NameList(report.let_go) + " go";
  }
  return line + "\n";
}

std::string RefusalLine(const ProgramProfile& profile, const std::string& path,
                        const std::string& name, const RestoreReport& report) {
  const std::string code(profile.program_code);
  const std::string series(profile.backup_code);
  std::string line = code + ": " + path + ": ";
  switch (report.refusal) {
    case Refusal::kNone:
      break;
    case Refusal::kNoBackup:
      line += "no backup " + name + " in this path";
      break;
    case Refusal::kLiveIndexName:
      line += name +
              " is a second name of the live INDEX.MME, left by an "
              "interrupted run, not a backup; nothing was restored";
      break;
    case Refusal::kNotAnIndex:
      line += name + " is not an index (" +
              platform::FormatWithCommas(report.backup_bytes) + " bytes, " +
              (report.backup_bytes < mmdb::kRecordSize
                   ? "shorter than one record of 634 bytes"
                   : "not a whole number of 634-byte records") +
              "); nothing was restored (--force restores it all the same)";
      break;
    case Refusal::kNoRoom:
      line += "all ten backup slots (INDEXOLD." + series + "0 to INDEXOLD." +
              series +
              "9) are taken, so the index it would replace could not be "
              "kept; nothing was restored (--keep-backups 10 lets the oldest "
              "go)";
      break;
  }
  return line + "\n";
}

}  // namespace

int RunBackupsCommand(const ProgramProfile& profile, const std::string& path,
                      FILE* out, FILE* err) {
  StartCommandState(profile);
  const std::string code(profile.program_code);
  // Where runs keep the backups: beside the target of a linked INDEX.MME.
  const std::string directory = mmdb::IndexFolderOrOwn(AsDirectory(path));
  std::string text;
  if (int failure = mmdb::ListIndexFiles(directory, &text)) {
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
                      const std::string& name, FILE* out, FILE* err,
                      const RestoreOptions& options) {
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
  const std::string backup = platform::AsciiUpper(name);
  StartCommandState(profile);
  const std::string directory = AsDirectory(path);
  // The same lock a run takes: no program of the suite works on the
  // database while its index is put back.
  if (!LockDatabase(directory)) {
    std::fprintf(err, "%s: %s: In use by another program\n", code.c_str(),
                 path.c_str());
    return kExitFailed;
  }
  RestoreReport report;
  report.backup_now = backup;
  // An interruption ends with the same line, as it stands at that moment.
  report.on_change = [&](const RestoreReport& now) {
    platform::SetInterruptNote(ClosingLine(profile, path, backup, now, false));
  };
  report.Changed();
  const RestoreRequest request = {.slot = slot, .options = options};
  int status = kExitDone;
  try {
    mmdb::RestoreIndexBackup(directory, profile.backup_code, request, &report);
  } catch (const ProgramEnd&) {
    // The error report ended it; what it left is said below.
    platform::DosFile::CloseAll();
    WriteClosingText(err);
    status = kExitFailed;
  }
  platform::SetInterruptNote("");
  platform::ReleaseFolderLocks();
  if (report.refusal != Refusal::kNone) {
    std::fputs(RefusalLine(profile, path, backup, report).c_str(), err);
    return kExitFailed;
  }
  if (CountsDifferMuch(report.backup_bytes, report.live_bytes)) {
    std::fprintf(err, "%s: note: %s holds %s, the index it replaces %s\n",
                 code.c_str(), backup.c_str(),
                 RecipesText(report.backup_bytes).c_str(),
                 RecipesText(report.live_bytes).c_str());
  }
  const std::string line =
      ClosingLine(profile, path, backup, report, status != kExitDone);
  std::fputs(line.c_str(), status == kExitDone ? out : err);
  return status;
}

}  // namespace shell
