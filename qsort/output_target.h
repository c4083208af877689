// Where the sorted lines go. A regular file (or a new one) is written under
// a temporary name beside it and renamed over it at the end, so a failed
// sort never leaves half a file; through a symbolic link that file is the
// link's target. A FIFO, a device or standard output ("-") is written in
// place, as renaming over it would replace the node rather than feed it.
#ifndef QSORT_OUTPUT_TARGET_H_
#define QSORT_OUTPUT_TARGET_H_

#include <sys/types.h>

#include <string>

namespace qs {

// The name that stands for standard input as INPUT, standard output as
// OUTPUT.
inline constexpr char kStandardStream[] = "-";

struct OutputTarget {
  std::string path;  // the file written: output with its links followed
  bool in_place = false;
  // Folder for the run files and, unless in place, the temporary output.
  std::string work_dir;
  // An existing regular file whose mode and group the new file takes.
  bool replaces_file = false;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

// Works out the target for output. False with *error set for a folder, a
// loop of links, or a node that cannot be written.
bool FindOutputTarget(const std::string& output, OutputTarget* target,
                      std::string* error);

// Follows symbolic links at the last part of path; a dangling link gives
// the file it names. False with errno set (ELOOP) when the links never end.
bool FollowLinks(const std::string& path, std::string* resolved);

// Gives the file open at fd the mode and, where the user may set it, the
// group (and, for root, the owner) of the file it is to replace.
void TakeAttributes(int fd, const OutputTarget& target);

}  // namespace qs

#endif  // QSORT_OUTPUT_TARGET_H_
