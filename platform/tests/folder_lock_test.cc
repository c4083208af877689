/*
 * Checks that a folder lock keeps separate processes apart while one process may ask for its own
 * folder again. A forked child plays the other program: it takes a lock, reports the outcome
 * through one pipe and holds on until a second pipe closes. The fixture supplies the folders DB
 * and OTHER, and ALIAS as a symbolic link to DB. Locks belong to the whole process, so each test
 * must end with none held.
 */
#include "platform/folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A second program of the suite: another process taking the lock through
// the same code, holding it until released or killed.
class OtherProgram {
 public:
  // Returns once the child has reported, so a test can rely on the lock being held or refused by
  // then. If a pipe or the fork fails, outcome_ stays kUnavailable and a test expecting another
  // outcome fails.
  OtherProgram(const char* dos_directory, LockKind kind) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      // The child must drop its copy of the writing end, or its own read below would not see the
      // pipe close.
      close(release_[1]);
      // What fork copied of this process's locks is not the other
      // program's: it starts with none of its own.
      ReleaseFolderLocks();
      // The outcome travels as one character, '0' plus the enum's value, and the parent subtracts
      // '0' again.
      const char outcome = static_cast<char>(
          '0' + static_cast<int>(LockFolder(dos_directory, kind)));
      (void)!write(ready[1], &outcome, 1);
      // No byte is ever sent. The read blocks until the parent closes its end, and that wait is
      // what keeps the lock held.
      char byte;
      (void)!read(release_[0], &byte, 1);
      // _exit skips the exit handlers and buffered output copied from the test process.
      _exit(0);
    }
    // With this copy closed, a child that dies before reporting makes the read below return 0
    // instead of blocking.
    close(ready[1]);
    close(release_[0]);
    char outcome = 0;
    if (read(ready[0], &outcome, 1) == 1) {
      outcome_ = static_cast<LockOutcome>(outcome - '0');
    }
    close(ready[0]);
  }
  ~OtherProgram() { End(false); }
  LockOutcome outcome() const { return outcome_; }
  // Ends it, normally or killed as a crash would.
  void End(bool killed) {
    // Makes a second call harmless, as when the destructor follows an explicit End.
    if (pid_ <= 0) return;
    if (killed) kill(pid_, SIGKILL);
    // Closing comes before waiting, since a child that is not killed leaves only when this pipe
    // closes. After waitpid the process is gone, and its locks with it.
    close(release_[1]);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
  LockOutcome outcome_ = LockOutcome::kUnavailable;
};

class FolderLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    std::string pattern = fs::temp_directory_path() / "lock-XXXXXX";
    root_ = mkdtemp(pattern.data());
    fs::current_path(root_);
    fs::create_directory("DB");
    fs::create_directory("OTHER");
    fs::create_directory_symlink("DB", "ALIAS");
  }
  void TearDown() override {
    // Held locks would otherwise carry over into the next test of the same process.
    ReleaseFolderLocks();
    fs::current_path(saved_);
    fs::remove_all(root_);
  }
  fs::path saved_, root_;
};

TEST_F(FolderLockTest, WritersExcludeEveryoneReadersOnlyWriters) {
  struct Case {
    LockKind other, mine;
    LockOutcome expected;
  } cases[] = {
      {LockKind::kExclusive, LockKind::kExclusive, LockOutcome::kInUse},
      {LockKind::kExclusive, LockKind::kShared, LockOutcome::kInUse},
      {LockKind::kShared, LockKind::kExclusive, LockOutcome::kInUse},
      {LockKind::kShared, LockKind::kShared, LockOutcome::kLocked},
  };
  for (const Case& c : cases) {
    // Made anew in each round; its destructor ends the child, so the next pair of kinds starts
    // with a free folder.
    OtherProgram other("DB\\", c.other);
    ASSERT_EQ(other.outcome(), LockOutcome::kLocked);
    EXPECT_EQ(LockFolder("DB\\", c.mine), c.expected);
    EXPECT_EQ(LockFolder("OTHER\\", c.mine), LockOutcome::kLocked)
        << "another folder is free";
    ReleaseFolderLocks();
  }
}

TEST_F(FolderLockTest, OneFolderUnderTwoNamesIsOneLock) {
  OtherProgram other("ALIAS\\", LockKind::kExclusive);
  ASSERT_EQ(other.outcome(), LockOutcome::kLocked);
  EXPECT_EQ(LockFolder("DB\\", LockKind::kExclusive), LockOutcome::kInUse);
  // A link and a differently written path both reach the same directory, so the lock must go by
  // the folder and not by its name.
  EXPECT_EQ(LockFolder(".\\DB\\", LockKind::kExclusive), LockOutcome::kInUse);
  FolderIdentity a, b, c;
  ASSERT_TRUE(IdentifyFolder("DB\\", &a));
  ASSERT_TRUE(IdentifyFolder("ALIAS\\", &b));
  ASSERT_TRUE(IdentifyFolder("OTHER\\", &c));
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a == c);
  EXPECT_FALSE(IdentifyFolder("MISSING\\", &c));
}

TEST_F(FolderLockTest, AKilledHolderLeavesNoStaleLock) {
  OtherProgram other("DB\\", LockKind::kExclusive);
  ASSERT_EQ(other.outcome(), LockOutcome::kLocked);
  ASSERT_EQ(LockFolder("DB\\", LockKind::kExclusive), LockOutcome::kInUse);
  other.End(/*killed=*/true);
  EXPECT_EQ(LockFolder("DB\\", LockKind::kExclusive), LockOutcome::kLocked);
  EXPECT_TRUE(fs::is_empty("DB")) << "no lock file is left in the folder";
}

TEST_F(FolderLockTest, TheOwnProcessHoldsAFolderOnceUntilReleased) {
  ASSERT_EQ(LockFolder("DB\\", LockKind::kExclusive), LockOutcome::kLocked);
  EXPECT_EQ(LockFolder("ALIAS\\", LockKind::kExclusive), LockOutcome::kLocked)
      << "a second name of a folder held here is no other program";
  // Asking for less than is already held succeeds but does not weaken the hold: the other
  // program's shared request below is still refused.
  EXPECT_EQ(LockFolder("DB\\", LockKind::kShared), LockOutcome::kLocked);
  {
    OtherProgram other("DB\\", LockKind::kShared);
    EXPECT_EQ(other.outcome(), LockOutcome::kInUse);
  }
  ReleaseFolderLocks();
  OtherProgram other("DB\\", LockKind::kExclusive);
  EXPECT_EQ(other.outcome(), LockOutcome::kLocked);
}

TEST_F(FolderLockTest, ASharedHoldBecomesExclusiveOnlyWhenNoOtherReads) {
  ASSERT_EQ(LockFolder("DB\\", LockKind::kShared), LockOutcome::kLocked);
  {
    OtherProgram reader("DB\\", LockKind::kShared);
    ASSERT_EQ(reader.outcome(), LockOutcome::kLocked);
    EXPECT_EQ(LockFolder("DB\\", LockKind::kExclusive), LockOutcome::kInUse);
    // Destroyed before reader, and it has to be: its child inherited a copy of reader's release
    // pipe, and while that is open reader's child would not see the close and waitpid would hang.
    OtherProgram writer("DB\\", LockKind::kExclusive);
    EXPECT_EQ(writer.outcome(), LockOutcome::kInUse)
        << "the shared hold is kept after the refused conversion";
  }
  // Both other programs have ended with the block, so the same conversion now succeeds. The
  // refusal of a new reader shows that the hold really became exclusive.
  EXPECT_EQ(LockFolder("DB\\", LockKind::kExclusive), LockOutcome::kLocked);
  OtherProgram reader("DB\\", LockKind::kShared);
  EXPECT_EQ(reader.outcome(), LockOutcome::kInUse);
}

// A folder that does not exist gives its own outcome, so a caller can tell it from one in use.
TEST_F(FolderLockTest, AFolderThatCannotBeReachedIsNotGuarded) {
  EXPECT_EQ(LockFolder("MISSING\\", LockKind::kExclusive),
            LockOutcome::kUnavailable);
}

}  // namespace
}  // namespace platform
