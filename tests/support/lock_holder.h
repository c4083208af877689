// Another process holding a folder the way a second program of the suite
// does (an flock on the folder), for as long as the object lives or until
// it is killed.
#ifndef TESTS_SUPPORT_LOCK_HOLDER_H_
#define TESTS_SUPPORT_LOCK_HOLDER_H_

#include <sys/types.h>

#include <string>

namespace testing_support {

class LockHolder {
 public:
  // Locks the Linux folder `path` in a child process; `shared` takes a
  // reader's lock. Returns once the child holds it (or failed: held()).
  explicit LockHolder(const std::string& path, bool shared = false);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool held() const { return held_; }
  // Ends the child with SIGKILL, as a crash would, and waits for it.
  void Kill();

 private:
  pid_t pid_ = -1;
  int release_fd_ = -1;
  bool held_ = false;
};

}  // namespace testing_support

#endif  // TESTS_SUPPORT_LOCK_HOLDER_H_
