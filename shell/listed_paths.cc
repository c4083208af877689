#include "shell/listed_paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/folder_lock.h"
#include "platform/screen.h"
#include "shell/directory_text.h"
#include "shell/error_trap.h"
#include "shell/line_reporter.h"
#include "shell/path_grid.h"
#include "shell/program_end.h"

namespace shell {
namespace {

constexpr int kMostDatabases = kPages * kRowsPerPage;
// A list of 90 paths with its comments is a few kilobytes; anything far
// larger is not one (a device, a wrong file) and is not read to its end.
constexpr size_t kLargestList = 1 << 20;

ListedPaths kept;

std::string Code() { return std::string(Profile().program_code); }

// The text a shell would leave of a line: no line end, no blanks around.
std::string_view Trimmed(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const size_t first = line.find_first_not_of(" \t");
  if (first == line.npos) return {};
  const size_t last = line.find_last_not_of(" \t");
  return line.substr(first, last - first + 1);
}

// A line as it can be shown on a terminal: what is not UTF-8 text, and
// control characters, as the replacement character.
std::string Shown(std::string_view line) {
  std::string shown;
  for (size_t i = 0; i < line.size();) {
    char32_t cp = 0;
    const size_t length = platform::DecodeUtf8(line, i, &cp);
    if (length == 0 || cp < 0x20 || cp == 0x7F) {
      shown += "\xEF\xBF\xBD";
      i += length == 0 ? 1 : length;
    } else {
      shown += line.substr(i, length);
      i += length;
    }
  }
  return shown;
}

void Refuse(FILE* err, const std::string& where, const std::string& written,
            const std::string& why) {
  std::fprintf(err, "%s: %s: %s: %s\n", Code().c_str(), Shown(where).c_str(),
               Shown(written).c_str(), Shown(why).c_str());
}

std::string LineName(const std::string& file, int line) {
  return file + ":" + std::to_string(line);
}

// The whole list file; false with the reason in *why.
bool ReadWhole(const std::string& name, std::string* bytes, std::string* why) {
  // Not blocking on a FIFO that nobody writes to; a pipe that is written to
  // (bash's <(...)) is read as it comes.
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  char chunk[65536];
  ssize_t n;
  while ((n = read(fd, chunk, sizeof chunk)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = std::strerror(errno);
      break;
    }
    bytes->append(chunk, static_cast<size_t>(n));
    if (bytes->size() > kLargestList) {
      *why = "larger than a list of databases can be";
      break;
    }
  }
  close(fd);
  return n == 0;
}

bool ReadList(const std::string& file, ListedPaths* paths, FILE* err) {
  std::string bytes, why;
  if (!ReadWhole(file, &bytes, &why)) {
    Refuse(err, "--databases", file, why);
    return false;
  }
  // An editor on Windows may begin the file with a byte order mark.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  bool accepted = true;
  int line_number = 0;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    ++line_number;
    const size_t end = rest.find('\n');
    const std::string written(Trimmed(rest.substr(0, end)));
    rest.remove_prefix(end == rest.npos ? rest.size() : end + 1);
    if (written.empty() || written[0] == '#') continue;
    if (static_cast<int>(paths->databases.size()) == kMostDatabases) {
      Refuse(err, LineName(file, line_number), written,
             "more than the 90 databases a program can list");
      return false;
    }
    ListedPath path{.text = "", .written = written, .line = line_number};
    if (!DirectoryTextFor(written, Window::kDatabase, &path.text, &why)) {
      Refuse(err, LineName(file, line_number), written, why);
      accepted = false;
      continue;
    }
    paths->databases.push_back(std::move(path));
  }
  if (accepted && paths->databases.empty()) {
    Refuse(err, "--databases", file, "lists no database");
    return false;
  }
  return accepted;
}

}  // namespace

bool ReadListedPaths(const std::string& list_file,
                     const std::string& output_folder, ListedPaths* paths,
                     FILE* err) {
  bool accepted = true;
  if (!list_file.empty()) {
    paths->list_file = list_file;
    accepted = ReadList(list_file, paths, err);
  }
  if (!output_folder.empty()) {
    ListedPath path{.text = "", .written = output_folder, .line = 0};
    std::string why;
    if (!DirectoryTextFor(output_folder, Window::kOutput, &path.text, &why)) {
      Refuse(err, "--output", output_folder, why);
      return false;
    }
    paths->output = std::move(path);
  }
  return accepted;
}

bool CheckListedPaths(const ListedPaths& paths, FILE* err) {
  ShellState& s = State();
  bool accepted = true;
  // The checks print their marks on the screen, which nobody sees yet; the
  // mark's text is the reason given.
  const auto refused = [&](const std::string& where, const ListedPath& path) {
    Refuse(err, where, path.written, s.path_mark);
    accepted = false;
  };
  s.check_mode = "Y";
  if (paths.output) {
    s.output_path = paths.output->text;
    s.path_mark.clear();
    platform::Locate(1, 1);
    CheckOutputPath();
    if (s.path_error_flag == 1) refused("--output", *paths.output);
  }
  // Each entry is checked with the entries before it in place, as they
  // would have been typed: a repeated folder is refused at its second line.
  for (size_t k = 0; k < paths.databases.size(); ++k) {
    const int page = static_cast<int>(k) / kRowsPerPage + 1;
    const int row = static_cast<int>(k) % kRowsPerPage + 1;
    s.path_grid[page][row] = paths.databases[k].text;
    s.path_mark.clear();
    platform::Locate(1, 1);
    CheckPath(page, row);
    if (s.path_error_flag == 1) {
      refused(LineName(paths.list_file, paths.databases[k].line),
              paths.databases[k]);
    }
  }
  return accepted;
}

bool PrepareListedPaths(const ProgramProfile& profile,
                        const std::string& list_file,
                        const std::string& output_folder, FILE* err) {
  ResetState(profile);
  InstallErrorTrap();
  BuildErrorMessageTable();
  ListedPaths paths;
  bool accepted = false;
  try {
    // The lines that could be read are checked too: every bad line is
    // told at once.
    accepted = ReadListedPaths(list_file, output_folder, &paths, err);
    accepted = CheckListedPaths(paths, err) && accepted;
  } catch (const ProgramEnd&) {
    // A failure outside the checks' own probes ended it in the error report.
    WriteClosingText(err);
  }
  // The run takes its locks again when it checks the paths itself.
  platform::DosFile::CloseAll();
  platform::ReleaseFolderLocks();
  platform::ClearScreen();
  if (accepted) kept = std::move(paths);
  return accepted;
}

void ForgetListedPaths() { kept = ListedPaths{}; }

void ApplyListedPaths() {
  ShellState& s = State();
  if (!kept.list_file.empty()) {
    for (int page = 1; page <= kPages; ++page) {
      for (int row = 1; row <= kRowsPerPage; ++row) {
        s.path_grid[page][row].clear();
      }
    }
    for (size_t k = 0; k < kept.databases.size(); ++k) {
      s.path_grid[k / kRowsPerPage + 1][k % kRowsPerPage + 1] =
          kept.databases[k].text;
    }
  }
  if (kept.output) s.output_path = kept.output->text;
}

}  // namespace shell
