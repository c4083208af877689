#include "platform/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "platform/ascii.h"
#include "platform/dry_run.h"
#include "platform/failure.h"

namespace platform {
namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Characters DOS never accepts in a name; a name holding one is refused
// rather than passed on to Linux, where it would mean something else.
bool IsBadNameCharacter(unsigned char c) {
  return c < 32 || c == '*' || c == '?' || c == '<' || c == '>' || c == '|' ||
         c == '"' || c == ':';
}

// The entry of `directory` that stands for `name`.
std::string MatchName(const std::string& directory, const std::string& name) {
  std::string exact = directory + "/" + name;
  if (name == "." || name == ".." || Exists(exact)) return name;
  DIR* dir = opendir(directory.c_str());
  if (!dir) return name;
  std::string best;
  bool found = false;
  while (dirent* entry = readdir(dir)) {
    std::string_view candidate = entry->d_name;
    if (EqualIgnoringCase(candidate, name) && (!found || candidate < best)) {
      best = candidate;
      found = true;
    }
  }
  closedir(dir);
  return found ? best : name;
}

}  // namespace

int ResolveDosPath(std::string_view dos_path, std::string* linux_path) {
  std::string base = ".";
  std::string_view rest = dos_path;
  if (rest.size() >= 2 && rest[1] == ':') {
    char drive = AsciiUpper(rest[0]);
    if (drive < 'A' || drive > 'Z') return kErrBadFileName;
    std::string variable = std::string("DOSDRIVE_") + drive;
    const char* mapped = std::getenv(variable.c_str());
    if (!mapped || !*mapped) return kErrDeviceUnavailable;
    base = mapped;
    rest.remove_prefix(2);
  } else if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) {
    base = "";
  }
  std::vector<std::string> names;
  std::string current;
  for (char c : rest) {
    if (c == '\\' || c == '/') {
      if (!current.empty()) names.push_back(current);
      current.clear();
    } else {
      if (IsBadNameCharacter(static_cast<unsigned char>(c))) {
        return kErrBadFileName;
      }
      current += c;
    }
  }
  if (!current.empty()) names.push_back(current);

  std::string path = base;
  for (const std::string& name : names) {
    std::string directory = path.empty() ? "/" : path;
    std::string matched = MatchName(directory, name);
    path = (path == "/" ? "" : path) + "/" + matched;
  }
  if (path.empty()) path = "/";
  // A dry run's index files live elsewhere (dry_run.h).
  if (const std::string* diverted = DivertedPath(path)) path = *diverted;
  *linux_path = path;
  return 0;
}

std::string ParentDirectory(const std::string& linux_path) {
  size_t slash = linux_path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return linux_path.substr(0, slash);
}

bool DirectoryExists(const std::string& linux_path) {
  struct stat st;
  return stat(linux_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace platform
