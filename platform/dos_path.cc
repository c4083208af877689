#include "platform/dos_path.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/ascii.h"
#include "platform/cp437.h"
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

// The code page 437 text of a UTF-8 name; false when it is not UTF-8 or
// holds a character that code page has no byte for.
bool Cp437FromUtf8(std::string_view utf8, std::string* text) {
  text->clear();
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      *text += static_cast<char>(lead);
      ++i;
      continue;
    }
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || i + length > utf8.size()) return false;
    char32_t cp = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms and surrogates are not UTF-8.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[length] || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    const int byte = Cp437FromUnicode(cp);
    if (byte < 0) return false;
    *text += static_cast<char>(byte);
    i += length;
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

// A drive's directory with a leading "~" or "~/" read as the home
// directory; a mapping written in a profile file with quotes reaches the
// program unexpanded.
std::string ExpandHome(std::string_view mapped) {
  if (mapped.empty() || mapped[0] != '~') return std::string(mapped);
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
  if (name == "." || name == ".." || Exists(directory + "/" + name)) {
    return name;
  }
  const bool high = HasHighBytes(name);
  const std::string utf8 = high ? Utf8FromCp437(name) : name;
  if (high && Exists(directory + "/" + utf8)) return utf8;
  DIR* dir = opendir(directory.c_str());
  if (!dir) return utf8;
  std::string best;
  std::string text;
  bool found = false;
  while (dirent* entry = readdir(dir)) {
    std::string_view candidate = entry->d_name;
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
    if (path.empty() || path.back() != '/') path += '/';
    path += matched;
  }
  if (path.empty()) path = "/";
  // A dry run's index files live elsewhere (dry_run.h).
  if (const std::string* diverted = DivertedPath(path)) path = *diverted;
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
  return stat(linux_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace platform
