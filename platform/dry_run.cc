/*
 * Keeps a table from resolved Linux paths to the files that stand in for them. DivertToScratch and
 * Divert fill it, ResolveDosPath consults it through DivertedPath as its last step, and EndDryRun
 * empties it with the rest of the shared state. Paths resolved here have therefore been through
 * the table already.
 */
#include "platform/dry_run.h"

#include <unistd.h>

#include <cstdlib>
#include <map>

#include "platform/dos_path.h"

namespace platform {
namespace {

bool dry_run = false;
std::map<std::string, std::string> diversions;  // resolved path -> file
std::string scratch_folder;
int scratch_count = 0;

bool MakeScratchFolder() {
  if (!scratch_folder.empty()) return true;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/mm-dry-run.XXXXXX";
  // mkdtemp fills in the X's in place; the name is kept only on success, so after a failure the
  // next call tries again.
  if (!mkdtemp(pattern.data())) return false;
  scratch_folder = pattern;
  return true;
}

}  // namespace

void SetDryRun(bool on) { dry_run = on; }
bool DryRun() { return dry_run; }

bool DivertToScratch(std::string_view dos_path) {
  std::string path;
  if (ResolveDosPath(dos_path, &path) != 0 || !MakeScratchFolder()) {
    return false;
  }
  diversions[path] =
      scratch_folder + "/" + std::to_string(++scratch_count) + ".NEW";
  return true;
}

void Divert(std::string_view dos_path, std::string_view to_dos_path) {
  std::string to;
  if (ResolveDosPath(to_dos_path, &to) != 0) return;
  // The key is the path as it resolves without any diversion of its own.
  std::string path;
  const bool had = ResolveDosPath(dos_path, &path) == 0;
  if (!had) return;
  // With only A -> 1.NEW in the table, A resolves to 1.NEW here; the search leads back to A, whose
  // entry is then replaced.
  for (auto it = diversions.begin(); it != diversions.end(); ++it) {
    if (it->second == path) path = it->first;
  }
  diversions[path] = to;
}

const std::string* DivertedPath(const std::string& linux_path) {
  if (diversions.empty()) return nullptr;
  auto it = diversions.find(linux_path);
  return it == diversions.end() ? nullptr : &it->second;
}

void EndDryRun() {
  // The files go first, since rmdir removes only an empty folder.
  for (int k = 1; k <= scratch_count; ++k) {
    unlink((scratch_folder + "/" + std::to_string(k) + ".NEW").c_str());
  }
  if (!scratch_folder.empty()) rmdir(scratch_folder.c_str());
  scratch_folder.clear();
  scratch_count = 0;
  diversions.clear();
  dry_run = false;
}

}  // namespace platform
