// A fresh directory per test, removed afterwards.
#ifndef TOOLS_TESTS_SCRATCH_DIR_H_
#define TOOLS_TESTS_SCRATCH_DIR_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tools {

// Owns a directory under the system's temporary one from construction to destruction. Copying is
// deleted because two owners would both remove it.
class ScratchDir {
 public:
  ScratchDir() {
    // gtest returns null here when no test is running, so a ScratchDir can only be made within a
    // test or as a member of its fixture.
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("mmgen_" + std::to_string(getpid()) + "_" +
             test->test_suite_name() + "_" + test->name());
    // Clears whatever an earlier run left at this path, as the tests expect to start empty.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string Path() const { return path_.string(); }
  std::string File(const std::string& name) const {
    return (path_ / name).string();
  }

 private:
  std::filesystem::path path_;
};

// A file that cannot be opened gives an empty string, so it shows up as a wrong size or content.
// Binary mode keeps line-ending bytes unchanged.
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

}  // namespace tools

#endif  // TOOLS_TESTS_SCRATCH_DIR_H_
