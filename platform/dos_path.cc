/*
 * Turns a DOS path text into a Linux path one name at a time, reading the environment and the
 * directories on disk but creating nothing. ResolveDosPath chooses a starting directory, splits
 * the rest into names, and has MatchName look each one up in the path built so far, so a spelling
 * chosen early decides where later names are sought. No result is kept between calls: the same
 * text can resolve differently once files appear or vanish.
 */
#include "platform/dos_path.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/ascii.h"
#include "platform/cp437.h"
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

// The UTF-8 spelling of a code page 437 name: what a Linux user would
// call it.
std::string Utf8FromCp437(std::string_view text) {
  std::string utf8;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      utf8 += Cp437Glyph(byte);
    }
  }
  return utf8;
}

bool HasHighBytes(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a symbolic link whose target is missing still counts as an
  // existing name.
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
  if (name == "." || name == ".." || Exists(directory + "/" + name)) {
    return name;
  }
  const bool high = HasHighBytes(name);
  const std::string utf8 = high ? Utf8FromCp437(name) : name;
  if (high && Exists(directory + "/" + utf8)) return utf8;
  DIR* dir = opendir(directory.c_str());
  // A directory that is missing or unreadable is no error here: the name is kept, so a path whose
  // folders do not exist yet still resolves.
  if (!dir) return utf8;
  std::string best;
  std::string text;
  bool found = false;
  while (dirent* entry = readdir(dir)) {
    std::string_view candidate = entry->d_name;
    // readdir promises no order, so the smallest match is kept to make the choice repeatable: for
    // INDEX.MME, "Index.mme" wins over "index.mme", as 'I' (0x49) sorts before 'i' (0x69).
    if (found && candidate >= best) continue;
    if (EqualIgnoringCase(candidate, name) ||
        (HasHighBytes(candidate) && Cp437FromUtf8(candidate, &text) &&
         EqualIgnoringCase(text, name))) {
      best = candidate;
      found = true;
    }
  }
  closedir(dir);
  return found ? best : utf8;
}

}  // namespace

std::string ExpandHome(std::string_view mapped) {
  if (mapped.empty() || mapped[0] != '~') return std::string(mapped);
  // "~name" is left as it stands; only the current user's home is expanded.
  if (mapped.size() > 1 && mapped[1] != '/') return std::string(mapped);
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* entry = getpwuid(getuid());
    if (!entry || !entry->pw_dir || !*entry->pw_dir) {
      return std::string(mapped);
    }
    home = entry->pw_dir;
  }
  return std::string(home) + std::string(mapped.substr(1));
}

int ResolveDosPath(std::string_view dos_path, std::string* linux_path) {
  std::string base = ".";
  std::string_view rest = dos_path;
  if (rest.size() >= 2 && rest[1] == ':') {
    char drive = AsciiUpper(rest[0]);
    if (drive < 'A' || drive > 'Z') return kErrBadFileName;
    std::string variable = std::string("DOSDRIVE_") + drive;
    const char* mapped = std::getenv(variable.c_str());
    if (!mapped || !*mapped) return kErrDeviceUnavailable;
    base = ExpandHome(mapped);
    // Only the two characters of the drive go, so "C:X" and "C:\X" both start at the mapped
    // directory.
    rest.remove_prefix(2);
  } else if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) {
    base = "";
  }
  std::vector<std::string> names;
  std::string current;
  for (char c : rest) {
    if (c == '\\' || c == '/') {
      // Empty names are dropped, so doubled or trailing separators add nothing.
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
    // An empty path means the root: "\MM\X" looks up MM in "/", giving "/MM", then X in "/MM".
    std::string directory = path.empty() ? "/" : path;
    std::string matched = MatchName(directory, name);
    if (path.empty() || path.back() != '/') path += '/';
    path += matched;
  }
  // Reached with an empty path when the text was only separators, such as "\".
  if (path.empty()) path = "/";
  *linux_path = path;
  return 0;
}

std::string UnresolvedReason(std::string_view dos_path, int error) {
  if (error == kErrDeviceUnavailable && dos_path.size() >= 2) {
    char drive = dos_path[0];
    if (drive >= 'a' && drive <= 'z') drive -= 32;
    return std::string("DOSDRIVE_") + drive + " is not set";
  }
  return "not a name DOS accepts";
}

std::string ParentDirectory(const std::string& linux_path) {
  size_t slash = linux_path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return linux_path.substr(0, slash);
}

bool DirectoryExists(const std::string& linux_path) {
  struct stat st;
  // Unlike Exists, stat follows links, so a link to a directory counts as one.
  return stat(linux_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace platform
