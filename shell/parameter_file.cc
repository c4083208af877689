#include "shell/parameter_file.h"

#include <string>
#include <string_view>
#include <utility>

#include "platform/ascii.h"
#include "platform/atomic_replace.h"
#include "platform/dos_file.h"
#include "platform/failure.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/batch_keys.h"
#include "shell/keys.h"
#include "shell/program_end.h"
#include "shell/state.h"

namespace shell {
namespace {

std::string TrimBlanks(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Whether the current directory holds a recipe index with something in it.
bool CurrentDirectoryHoldsIndex() {
  return platform::ProbeFile("INDEX.MME").length > 0;
}

void WriteValues(platform::DosFile& file) {
  const ShellState& s = State();
  for (int k = 1; k <= Profile().option_count; ++k) {
    file.WriteLine(s.parameter_set[k]);
  }
  file.WriteLine(s.output_path);
  for (int page = 1; page <= kPages; ++page) {
    for (int row = 1; row <= kRowsPerPage; ++row) {
      file.WriteLine(s.path_grid[page][row]);
    }
  }
}

}  // namespace

void LoadParameters() {
  ShellState& s = State();
  const ProgramProfile& p = Profile();
  {
    ScopedSection section(Sections().parameter_probe);
    if (platform::ProbeFile(p.parameter_file).length < 1) {
      WriteDefaultParameterFile();
    }
  }
  ScopedSection section(Sections().parameter_read);
  platform::DosFile file;
  file.Open(p.parameter_file, platform::OpenMode::kInput);
  std::string line;
  for (int k = 1; k <= p.option_count; ++k) {
    file.ReadLine(&line);
    int width = p.fields[k - 1].list_width;
    if (width > 0) {
      // A character list is taken whole: its blanks are characters too.
      if (static_cast<int>(line.size()) < width) line.resize(width, ' ');
      s.parameter_set[k] = line;
    } else {
      s.parameter_set[k] = TrimBlanks(line);
    }
  }
  file.ReadLine(&line);
  s.output_path = platform::AsciiUpper(TrimBlanks(line));
  for (int page = 1; page <= kPages; ++page) {
    for (int row = 1; row <= kRowsPerPage; ++row) {
      file.ReadLine(&line);
      s.path_grid[page][row] = platform::AsciiUpper(TrimBlanks(line));
    }
  }
  file.Close();
}

void WriteDefaultParameterFile() {
  const ProgramProfile& p = Profile();
  bool index_here = CurrentDirectoryHoldsIndex();
  platform::DosFile file;
  file.Open(p.parameter_file, platform::OpenMode::kOutput);
  for (int k = 0; k < p.option_count; ++k) {
    file.WriteLine(p.fields[k].new_file_default);
  }
  file.WriteLine(".\\");
  file.WriteLine(index_here ? ".\\" : "");
  for (int i = 2; i <= kPages * kRowsPerPage; ++i) file.WriteLine("");
  file.Close();
}

namespace {

// The name a save writes first: the file it replaces holds the user's list
// of databases, which a full disk half way through must not cost.
std::string FreshFileName() {
  std::string_view name = Profile().parameter_file;
  return std::string(name.substr(0, name.find('.'))) + ".NEW";
}

// Removes the fresh file when the save does not get to put it in place,
// also when a failure ends the program on the way.
class FreshFile {
 public:
  explicit FreshFile(std::string name) : name_(std::move(name)) {}
  ~FreshFile() {
    if (!placed_) platform::RemoveFile(name_);
  }
  FreshFile(const FreshFile&) = delete;
  FreshFile& operator=(const FreshFile&) = delete;
  const std::string& name() const { return name_; }
  void Placed() { placed_ = true; }

 private:
  std::string name_;
  bool placed_ = false;
};

void WriteParameterFile(std::string_view name) {
  platform::DosFile file;
  file.Open(name, platform::OpenMode::kOutput);
  WriteValues(file);
  file.Sync();
  file.Close();
}

// Over the old lines, without emptying the file first: a write that fails
// leaves them (or new lines over some of them), never an empty file.
void RewriteInPlace(std::string_view name) {
  platform::DosFile file;
  if (!file.Open(name, platform::OpenMode::kWriteOnly)) return;
  WriteValues(file);
  file.EndTextHere();
  file.Sync();
  file.Close();
}

}  // namespace

void SaveParameters() {
  const std::string_view file_name = Profile().parameter_file;
  // A file kept elsewhere behind a symbolic link is replaced where the link
  // leads, so the link goes on leading to the settings.
  std::string folder;
  if (platform::FolderOfFile("", file_name, &folder) != 0) {
    // The link leads to a file of another name: only a rewrite keeps it.
    RewriteInPlace(file_name);
    return;
  }
  const std::string name = folder + std::string(file_name);
  FreshFile fresh(folder + FreshFileName());
  // One left by a save that was cut short is of no use.
  platform::RemoveFile(fresh.name());
  if (platform::CreateEmptyFile(fresh.name()) != 0) {
    // A folder that takes no new name may still let the file be rewritten.
    RewriteInPlace(name);
    return;
  }
  WriteParameterFile(fresh.name());
  if (int code = platform::KeepModeOf(name, fresh.name())) {
    platform::ReportRefusal(code);
    return;
  }
  if (int code = platform::RenameOver(fresh.name(), name)) {
    platform::ReportRefusal(code);
    return;
  }
  fresh.Placed();
  if (int code = platform::SyncDirectoryOf(name)) platform::ReportRefusal(code);
}

namespace {

// "RBRX.PRM: 98 lines, 99 expected": what is wrong with a parameter file
// that ran out of lines while it was read.
std::string ShortFileLine() {
  const ProgramProfile& p = Profile();
  platform::DosFile file;
  int lines = 0;
  if (file.Open(p.parameter_file, platform::OpenMode::kInput)) {
    std::string_view line;
    while (!file.AtEnd() && file.ReadLineView(&line)) ++lines;
    file.Close();
  }
  return std::string(p.parameter_file) + ": " + std::to_string(lines) +
         (lines == 1 ? " line, " : " lines, ") +
         std::to_string(p.option_count + 1 + kPages * kRowsPerPage) +
         " expected";
}

}  // namespace

void RecoverParameterFile() {
  ScopedSection section(Sections().error_trap);
  platform::DosFile::CloseAll();
  // Nobody is there to be told the settings are gone: the file stays as it
  // is for its owner to mend, and the run fails saying why.
  if (BatchRunning()) RefuseDamagedFile(ShortFileLine());
  platform::DeleteFile(Profile().parameter_file);
  platform::ClearScreen();
  platform::PrintLine(
      "Sorry, there has been a problem with your configuration file");
  platform::PrintLine(
      "perhaps related to upgrading to a newer version of the utility.");
  platform::PrintLine("");
  platform::PrintLine("Press any key to continue using default parameters");
  platform::DiscardTypedKeys();
  WaitForKey();
  throw ProgramRestart{};
}

}  // namespace shell
