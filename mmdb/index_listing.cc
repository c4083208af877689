/*
 * Builds a text report on one database folder from file metadata alone; no index is opened.
 * ListIndexFiles looks up the live index once and hands that result to each AddLine call, which
 * looks up its own file and appends a line, or nothing when there is no such regular file.
 * WhatItIs words the verdict from the name, the size and whether the file is the live index
 * itself.
 */
#include "mmdb/index_listing.h"

#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include "mmdb/backup_series.h"
#include "mmdb/recipe_index.h"
#include "mmdb/recipe_record.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/picture.h"

namespace mmdb {
namespace {

// The series the suite's programs keep, and whose backups they are.
struct Series {
  const char* code;
  const char* program;
};
constexpr Series kSeries[] = {{"RX", "RBRX"}, {"DL", "ORDL"}};

// The name column is 14 wide: INDEXOLD.RX0 takes 12, leaving two blanks before the date.
std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// Text wider than the column is returned whole, so a huge number shifts its line but loses no
// digits.
std::string RightAligned(const std::string& text, size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text
                             : text;
}

std::string ModificationTime(const struct stat& st) {
  char text[32];
  struct tm local;
  localtime_r(&st.st_mtime, &local);
  strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// What a file of that name and length is to the programs. `live` says
// that it is the live index under a second name.
std::string WhatItIs(const std::string& name, const char* program, int64_t size,
                     bool live) {
  // The two fixed names must be settled first: they come with a null `program`, which the backup
  // wording below would turn into a string.
  if (name == "INDEX.MME") return "live index";
  if (name == "INDEX.NEW") return "left by an interrupted run (not in use)";
  if (size == 0) return "empty placeholder of an interrupted run (free slot)";
  if (live) {
    return "second name of the live index, left by an interrupted run (no "
           "backup, free slot)";
  }
  return std::string(program) + " backup" +
         (name.back() == '0' ? ", the newest" : "") +
         (size % kRecordSize != 0 ? ", not a whole number of records" : "");
}

// `program` is the one whose backup the file would be, or nullptr.
void AddLine(const std::string& directory, const std::string& name,
             const char* program, const struct stat& live, std::string* text) {
  std::string path;
  if (platform::ResolveDosPath(directory + name, &path) != 0) return;
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  // Inode numbers are unique only within one device, so both must match. Since stat follows links,
  // a symbolic link to the live index counts as well.
  const bool second_name = name != "INDEX.MME" && st.st_dev == live.st_dev &&
                           st.st_ino == live.st_ino;
  const int64_t size = st.st_size;
  const int64_t recipes = RecipesInIndexOf(size);
  *text += Padded(name, 14) + ModificationTime(st) + "  " +
           RightAligned(platform::FormatWithCommas(size), 13) + " bytes  " +
           RightAligned(platform::FormatWithCommas(recipes), 9) + " recipes  " +
           WhatItIs(name, program, size, second_name) + "\n";
}

}  // namespace

int ListIndexFiles(const std::string& directory, std::string* text) {
  std::string folder;
  if (int code = platform::ResolveDosPath(directory, &folder)) return code;
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) {
    return platform::DosErrorFromErrno(errno, errno == ENOENT);
  }
  if (!S_ISDIR(st.st_mode)) return platform::kErrPathNotFound;
  // Cleared only after the folder checks, so an error return leaves the caller's text as it was.
  text->clear();
  struct stat live = {};
  std::string live_path;
  if (platform::ResolveDosPath(directory + "INDEX.MME", &live_path) != 0 ||
      stat(live_path.c_str(), &live) != 0) {
    // Without a live index no file should match as its second name; ordinary files do not carry
    // inode 0.
    live.st_ino = 0;
  }
  AddLine(directory, "INDEX.MME", nullptr, live, text);
  for (const Series& series : kSeries) {
    // All ten slots are tried, so backups beyond a gap in the series are listed too.
    for (int slot = 0; slot < kBackupSlots; ++slot) {
      AddLine(directory, BackupSlotName(series.code, slot), series.program,
              live, text);
    }
  }
  AddLine(directory, "INDEX.NEW", nullptr, live, text);
  return 0;
}

}  // namespace mmdb
