#include "shell/directory_text.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "shell/path_grid.h"

namespace shell {
namespace {

// A drive letter or a backslash marks the DOS way; anything else is read
// the Linux way, where "/" separates names and case counts.
bool IsDosForm(std::string_view path) {
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     platform::AsciiUpper(path[0]) >= 'A' &&
                     platform::AsciiUpper(path[0]) <= 'Z';
  return drive || path.find('\\') != path.npos;
}

// Why a UTF-8 text has no code page 437 form, from the character at `at`.
std::string NoCodePageForm(std::string_view utf8, size_t at) {
  char32_t cp = 0;
  const size_t length = platform::DecodeUtf8(utf8, at, &cp);
  if (length == 0) return "not UTF-8 text";
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
  std::string shown = code;
  if (cp >= 0x20) shown += " '" + std::string(utf8.substr(at, length)) + "'";
  return "holds " + shown + ", which code page 437 has no character for";
}

bool SameFolder(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A folder named the Linux way must be the one its DOS form reaches: DOS
// names are upper case, and "SOUPS\" finds "Soups" only when no "SOUPS"
// stands beside it.
bool SameFolderInDosForm(const std::string& linux_path, const std::string& text,
                         std::string* why) {
  struct stat st;
  if (stat(linux_path.c_str(), &st) != 0) {
    *why = errno == ENOENT || errno == ENOTDIR ? "Path not found"
                                               : std::strerror(errno);
    return false;
  }
  std::string reached;
  if (platform::ResolveDosPath(text, &reached) != 0 ||
      SameFolder(linux_path, reached)) {
    return true;  // the path screen's check says what is wrong with it
  }
  *why = "its DOS form " + platform::Cp437ToUtf8(text) + " reaches " +
         std::filesystem::path(reached).lexically_normal().string() +
         " instead (names that differ only in case)";
  return false;
}

}  // namespace

bool DirectoryTextFor(const std::string& written, Window window,
                      std::string* text, std::string* why) {
  const std::string expanded = platform::ExpandHome(written);
  const bool dos = IsDosForm(expanded);
  size_t bad_at = 0;
  if (!platform::Cp437FromUtf8(expanded, text, &bad_at)) {
    *why = NoCodePageForm(expanded, bad_at);
    return false;
  }
  if (!dos) {
    // "a//b" is "a/b" to Linux (a HOME ending in "/" gives one); the path
    // screen would count the second backslash.
    std::string separated;
    for (char c : *text) {
      if (c != '/') {
        separated += c;
      } else if (separated.empty() || separated.back() != '\\') {
        separated += '\\';
      }
    }
    *text = std::move(separated);
  }
  // What leaving the field makes of a typed text.
  *text = platform::AsciiUpper(*text);
  if (text->back() != '\\') *text += '\\';
  if (*text == "\\") {
    *why = "the root folder is no database folder";
    return false;
  }
  const int room = TypedPathRoom(window);
  const int typed = static_cast<int>(text->size()) - 1;  // the "\" is added
  if (typed > room) {
    *why = "too long for the path screen: " + std::to_string(typed) +
           " characters as a DOS path, at most " + std::to_string(room) +
           " fit (a DOSDRIVE_X drive letter shortens it)";
    return false;
  }
  return dos || SameFolderInDosForm(expanded, *text, why);
}

}  // namespace shell
