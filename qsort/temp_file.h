// Files the sort keeps beside its output: the runs, and the output itself
// under a temporary name until it is complete. A TempFile removes its file
// when it goes away unless the file was renamed into place, and a stopping
// signal removes every one still there.
#ifndef QSORT_TEMP_FILE_H_
#define QSORT_TEMP_FILE_H_

#include <cstdint>
#include <string>

namespace qs {

// Folder part of a path, "." when it has none.
std::string DirectoryOf(const std::string& path);

// Removes all temporary files on SIGHUP, SIGINT, SIGTERM and SIGPIPE, then
// ends the program by the same signal.
void InstallSignalCleanup();

class TempFile {
 public:
  TempFile() = default;
  ~TempFile();
  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&& other) noexcept;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Creates a new empty file in dir, open for writing. False with errno set.
  bool Create(const std::string& dir);
  // Sets aside room for the `bytes` about to be written, without changing
  // the file's length: its blocks are then found at once instead of page
  // by page as it is written, which made writing a large sorted file a
  // tenth quicker.
  void ReserveRoom(uint64_t bytes);
  // Closes the descriptor, reporting a failed close (false, errno set).
  bool Close();
  // Closes and opens the file again for reading from the start.
  bool ReopenForReading();
  // Closes and renames onto target; after success the file is no longer
  // temporary. False with errno set; the file is then still temporary.
  bool RenameTo(const std::string& target);
  // Closes and deletes the file now.
  void Remove();

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  int slot_ = -1;  // entry in the signal cleanup list, -1 when none
  std::string path_;
};

}  // namespace qs

#endif  // QSORT_TEMP_FILE_H_
