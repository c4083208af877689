// The faults a file system can put in a program's way, made real where the
// campaign may make them (CI runs as root): a small full tmpfs, a folder
// turned read-only under a running program, a user that may not write.
// Each says when it cannot be made here, so a test can skip with a reason.
#ifndef RELIABILITY_FAULT_MOUNTS_H_
#define RELIABILITY_FAULT_MOUNTS_H_

#include <string>

namespace reliability {

// A tmpfs of `bytes` on `path` (made when missing) while the object lives.
class TmpfsMount {
 public:
  TmpfsMount(const std::string& path, long bytes);
  ~TmpfsMount();
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
};

// Writes a filler file into `folder` until its file system refuses another
// byte, then gives `room` bytes back. Returns the bytes the filler holds.
long FillUp(const std::string& folder, long room = 0);

// `path` bound onto itself read-only while the object lives: the folder
// stays, its files stay readable, nothing in it can be made or renamed.
class ReadOnlyBind {
 public:
  explicit ReadOnlyBind(const std::string& path);
  ~ReadOnlyBind();
  ReadOnlyBind(const ReadOnlyBind&) = delete;
  ReadOnlyBind& operator=(const ReadOnlyBind&) = delete;
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  bool bound_ = false;
  std::string error_;
};

// The user the permission tests run a program as (through setpriv).
inline constexpr int kNobodyId = 65534;

// Why a program cannot be run as that user here, or empty when it can.
std::string NobodyPrefixProblem();

}  // namespace reliability

#endif  // RELIABILITY_FAULT_MOUNTS_H_
