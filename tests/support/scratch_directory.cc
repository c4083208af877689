/*
 * Makes a uniquely named folder under the system's temporary directory, moves the process into it,
 * and on destruction moves back and deletes it with all it holds. File names are joined to the
 * stored path, so they still resolve if a test changes the current directory. The current
 * directory belongs to the whole process, so objects that overlap must end in reverse order.
 */
#include "tests/support/scratch_directory.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

ScratchDirectory::ScratchDirectory() {
  saved_cwd_ = std::filesystem::current_path();
  std::string pattern =
      (std::filesystem::temp_directory_path() / "mmtest-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in place, so pattern must be a writable string.
  char* made = mkdtemp(pattern.data());
  if (!made) std::abort();
  path_ = made;
  std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  // Leaves first, so the process does not stand in a folder that is being removed.
  std::filesystem::current_path(saved_cwd_);
  std::error_code ignored;
  // The error_code overload reports a failed removal without throwing, which in a destructor would
  // end the program.
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::Write(const std::string& name,
                             std::string_view bytes) const {
  std::filesystem::path file = std::filesystem::path(path_) / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as "", like an empty one; Exists tells them apart.
std::string ScratchDirectory::Read(const std::string& name) const {
  std::ifstream in(std::filesystem::path(path_) / name, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

bool ScratchDirectory::Exists(const std::string& name) const {
  return std::filesystem::exists(std::filesystem::path(path_) / name);
}

void ScratchDirectory::MakeDirectory(const std::string& name) const {
  std::filesystem::create_directories(std::filesystem::path(path_) / name);
}

std::map<std::string, std::string> ScratchDirectory::Contents(
    const std::string& folder) const {
  std::map<std::string, std::string> files;
  for (const std::string& name : List(folder)) {
    files[name] = Read(folder + "/" + name);
  }
  return files;
}

std::vector<std::string> ScratchDirectory::List(
    const std::string& folder) const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(path_) / folder)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives no fixed order, so sorting makes lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testing_support
