#include "qsort/output_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "qsort/file_io.h"
#include "qsort/temp_file.h"

namespace qs {

namespace {

// As many links as the system itself follows in one path.
constexpr int kMaxLinks = 40;

// Run files of an output written in place cannot go beside it (a device's
// folder is no place for them): they go to the temporary folder.
std::string TemporaryFolder() {
  const char* dir = std::getenv("TMPDIR");
  if (dir != nullptr && dir[0] != '\0') return dir;
  return "/tmp";
}

}  // namespace

bool FollowLinks(const std::string& path, std::string* resolved) {
  std::string current = path;
  for (int i = 0; i <= kMaxLinks; ++i) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *resolved = current;
      return true;
    }
    std::vector<char> link(static_cast<size_t>(st.st_size) + 256);
    const ssize_t n = readlink(current.c_str(), link.data(), link.size());
    if (n < 0) return false;
    const std::string to(link.data(), static_cast<size_t>(n));
    current = to.front() == '/' ? to : DirectoryOf(current) + "/" + to;
  }
  errno = ELOOP;
  return false;
}

bool FindOutputTarget(const std::string& output, OutputTarget* target,
                      std::string* error) {
  *target = OutputTarget();
  if (output == kStandardStream) {
    target->path = output;
    target->in_place = true;
    target->work_dir = TemporaryFolder();
    return true;
  }
  if (!FollowLinks(output, &target->path)) {
    *error = Failure(output + ": cannot follow the link", errno);
    return false;
  }
  struct stat st;
  if (stat(target->path.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      *error = Failure(output + ": cannot look at it", errno);
      return false;
    }
    target->work_dir = DirectoryOf(target->path);
    return true;
  }
  if (S_ISDIR(st.st_mode)) {
    *error = output + ": is a folder; give the name of a file";
    return false;
  }
  if (S_ISREG(st.st_mode)) {
    target->work_dir = DirectoryOf(target->path);
    target->replaces_file = true;
    target->mode = st.st_mode & 07777;
    target->owner = st.st_uid;
    target->group = st.st_gid;
    return true;
  }
  target->in_place = true;
  target->work_dir = TemporaryFolder();
  return true;
}

void TakeAttributes(int fd, const OutputTarget& target) {
  if (!target.replaces_file) return;
  // Owner and group first: a change of owner clears set-id bits. Not being
  // allowed a group is no reason to fail the sort.
  const uid_t owner = geteuid() == 0 ? target.owner : static_cast<uid_t>(-1);
  if (fchown(fd, owner, target.group) != 0) {
    // keep the default group
  }
  fchmod(fd, target.mode);
}

}  // namespace qs
