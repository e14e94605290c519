// The lock that keeps two programs from rewriting the same files at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "platform/DirectoryLock.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;

// What a lock of dir gets in another process, waiting at most `wait`.
LockStatus lockElsewhere(const std::string& dir, std::chrono::milliseconds wait) {
  pid_t pid = ::fork();
  if (pid == 0) {
    DirectoryLock lock;
    ::_exit(static_cast<int>(lock.acquire(dir, wait)));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return static_cast<LockStatus>(WEXITSTATUS(status));
}

TEST(DirectoryLock, KeepsOtherProcessesOutUntilReleased) {
  TempDir dir;
  makeDirectory("P");
  DirectoryLock lock;
  ASSERT_EQ(lock.acquire("p", 0ms), LockStatus::ok);  // any case
  {
    DirectoryLock again;  // the same process may lock again
    EXPECT_EQ(again.acquire("P", 0ms), LockStatus::ok);
  }
  // Releasing the inner lock keeps the outer one.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(lockElsewhere("P", 200ms), LockStatus::busy);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);  // it waited
  EXPECT_EQ(lockElsewhere(".", 0ms), LockStatus::ok);          // another directory is free
  lock.release();
  EXPECT_EQ(lockElsewhere("P", 0ms), LockStatus::ok);
}

TEST(DirectoryLock, WaitsForAShortHold) {
  TempDir dir;
  makeDirectory("P");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t holder = ::fork();
  if (holder == 0) {
    DirectoryLock lock;
    if (lock.acquire("P", 0ms) != LockStatus::ok) ::_exit(1);
    (void)!::write(ready[1], "x", 1);
    ::usleep(300 * 1000);
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  DirectoryLock lock;
  EXPECT_EQ(lock.acquire("P", 5000ms), LockStatus::ok);
  int status = 0;
  ::waitpid(holder, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(DirectoryLock, MissingDirectoryAndMoves) {
  TempDir dir;
  DirectoryLock lock;
  EXPECT_EQ(lock.acquire("nowhere", 0ms), LockStatus::cannotOpen);
  EXPECT_FALSE(lock.held());
  makeDirectory("P");
  ASSERT_EQ(lock.acquire("P", 0ms), LockStatus::ok);
  DirectoryLock moved = std::move(lock);
  EXPECT_FALSE(lock.held());
  EXPECT_TRUE(moved.held());
  EXPECT_EQ(lockElsewhere("P", 0ms), LockStatus::busy);
}

}  // namespace
}  // namespace quillon
