// Whole runs without a terminal, in-process: generated databases in a
// scratch current directory, the run's two output streams caught, and the
// folder's files read back with their inodes.
#ifndef TESTS_PROGRAMS_BATCH_TEST_SUPPORT_H_
#define TESTS_PROGRAMS_BATCH_TEST_SUPPORT_H_

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "shell/profile.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_fixtures.h"
#include "tools/database_generator.h"

namespace batch_testing {

using testing_support::ScratchDirectory;

// What a stream written through a FILE* held.
class CaughtStream {
 public:
  CaughtStream() : file_(open_memstream(&data_, &size_)) {}
  ~CaughtStream() {
    if (file_) std::fclose(file_);
    std::free(data_);
  }
  FILE* file() const { return file_; }
  std::string Text() {
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  FILE* file_;
};

struct FileState {
  std::string bytes;
  ino_t inode = 0;
  bool operator==(const FileState&) const = default;
};
using FolderState = std::map<std::string, FileState>;

// Every file under `folder` (relative to the current directory).
inline FolderState ReadFolder(const std::string& folder = ".") {
  FolderState files;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    struct stat st;
    stat(entry.path().c_str(), &st);
    std::FILE* f = std::fopen(entry.path().c_str(), "rb");
    std::string bytes;
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) {
      bytes.append(chunk, n);
    }
    std::fclose(f);
    files[entry.path().lexically_relative(folder).string()] = {bytes,
                                                               st.st_ino};
  }
  return files;
}

// Only the bytes, for comparing the files of two folders.
inline std::map<std::string, std::string> Contents(const FolderState& state) {
  std::map<std::string, std::string> bytes;
  for (const auto& [name, file] : state) bytes[name] = file.bytes;
  return bytes;
}

// Two generated databases, RECIPES and DESSERTS, with quirks and titles in
// common, so every program has work to do.
inline void WriteDatabases(const ScratchDirectory& dir) {
  dir.MakeDirectory("RECIPES");
  dir.MakeDirectory("DESSERTS");
  std::string error;
  tools::GeneratorOptions options;
  options.recipes = 150;
  options.seed = 7;
  ASSERT_TRUE(
      tools::GenerateDatabase(dir.path() + "/RECIPES/", options, &error))
      << error;
  options.seed = 8;
  ASSERT_TRUE(
      tools::GenerateDatabase(dir.path() + "/DESSERTS/", options, &error))
      << error;
}

// QSORT is looked for beside the running program and then along PATH.
inline void PutProgramsOnPath() {
  const char* bin = std::getenv("MM_BIN_DIR");
  if (bin == nullptr) return;
  const char* path = std::getenv("PATH");
  const std::string with_bin = std::string(bin) + ":" + (path ? path : "");
  if (path && std::string(path).starts_with(bin)) return;
  setenv("PATH", with_bin.c_str(), 1);
}

}  // namespace batch_testing

#endif  // TESTS_PROGRAMS_BATCH_TEST_SUPPORT_H_
