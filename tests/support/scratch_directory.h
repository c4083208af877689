// A scratch folder that is the current directory while a test runs. It
// needs nothing of the suite, so the platform's own tests use it too.
#ifndef TESTS_SUPPORT_SCRATCH_DIRECTORY_H_
#define TESTS_SUPPORT_SCRATCH_DIRECTORY_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// A fresh directory that is the current directory while the object lives.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  const std::string& path() const { return path_; }
  // Names are relative to the scratch directory; folders are made as needed.
  void Write(const std::string& name, std::string_view bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  void MakeDirectory(const std::string& name) const;
  // Entries of a folder, sorted.
  std::vector<std::string> List(const std::string& folder = ".") const;
  // Every file of `folder` by name, with its bytes.
  std::map<std::string, std::string> Contents(const std::string& folder) const;

 private:
  std::string path_;
  std::string saved_cwd_;
};

}  // namespace testing_support

#endif  // TESTS_SUPPORT_SCRATCH_DIRECTORY_H_
