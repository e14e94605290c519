#pragma once
// An exclusive advisory lock (flock) on a directory, so that two programs
// never read, change and rewrite the same files at once. A directory is
// locked rather than a file because files are replaced by a rename, which
// would leave a lock on a file behind on the old copy.
//
// The lock is re-entrant inside one process: a second lock of the same
// directory only counts up, so an operation that locks may call another
// that locks too. Another process waits up to the given time and then gets
// `busy`. A file system without locks is used unlocked (`ok`).

#include <chrono>
#include <string>

namespace quillon {

enum class LockStatus {
  ok,
  busy,        // another process held the lock for the whole wait
  cannotOpen,  // the directory cannot be opened
};

const char* lockStatusText(LockStatus status);

// How long a lock waits for another process by default: a few seconds.
std::chrono::milliseconds defaultLockWait();
void setDefaultLockWait(std::chrono::milliseconds wait);

class DirectoryLock {
 public:
  DirectoryLock() = default;
  ~DirectoryLock() { release(); }
  DirectoryLock(DirectoryLock&& other) noexcept;
  DirectoryLock& operator=(DirectoryLock&& other) noexcept;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Takes the lock of the directory (case resolved, links followed).
  [[nodiscard]] LockStatus acquire(const std::string& dir, std::chrono::milliseconds wait = defaultLockWait());
  void release();
  bool held() const { return !key_.empty(); }

 private:
  std::string key_;  // the directory's device and inode while held
};

}  // namespace quillon
