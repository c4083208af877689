#include "mmdb/index_folder.h"

#include "platform/atomic_replace.h"
#include "platform/failure.h"

namespace mmdb {
namespace {

// 0, or the code of the link that cannot be followed (folder unset).
int FindIndexFolder(const std::string& directory, std::string* folder) {
  return platform::FolderOfFile(directory, "INDEX.MME", folder);
}

}  // namespace

std::string IndexFolderOf(const std::string& directory) {
  std::string folder;
  if (int code = FindIndexFolder(directory, &folder)) {
    platform::ReportRefusal(code);
  }
  return folder;
}

std::string IndexFolderOrOwn(const std::string& directory) {
  std::string folder;
  return FindIndexFolder(directory, &folder) == 0 ? folder : directory;
}

}  // namespace mmdb
