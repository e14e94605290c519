#include "platform/DirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <map>
#include <thread>
#include <utility>

#include "platform/Paths.h"

namespace quillon {

namespace {

struct Held {
  int fd = -1;
  int count = 0;
};

// The locks this process holds, by directory identity. The program locks
// from its one thread only. A child made by fork() starts without them: it
// drops its copies of the descriptors (the parent's locks stay) and locks
// for itself.
std::map<std::string, Held>& heldLocks() {
  static std::map<std::string, Held> locks;
  static pid_t owner = ::getpid();
  if (owner != ::getpid()) {
    for (auto& [key, held] : locks) ::close(held.fd);
    locks.clear();
    owner = ::getpid();
  }
  return locks;
}

std::chrono::milliseconds& lockWait() {
  static std::chrono::milliseconds wait{5000};
  return wait;
}

}  // namespace

const char* lockStatusText(LockStatus status) {
  switch (status) {
    case LockStatus::ok: return "done";
    case LockStatus::busy: return "in use by another program";
    case LockStatus::cannotOpen: return "cannot be opened";
  }
  return "";
}

std::chrono::milliseconds defaultLockWait() { return lockWait(); }
void setDefaultLockWait(std::chrono::milliseconds wait) { lockWait() = wait; }

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept : key_(std::exchange(other.key_, {})) {}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
  if (this != &other) {
    release();
    key_ = std::exchange(other.key_, {});
  }
  return *this;
}

LockStatus DirectoryLock::acquire(const std::string& dir, std::chrono::milliseconds wait) {
  release();
  std::string path = resolvePath(dir.empty() ? "." : dir);
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LockStatus::cannotOpen;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return LockStatus::cannotOpen;
  }
  std::string key = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  auto& locks = heldLocks();
  auto it = locks.find(key);
  if (it != locks.end()) {
    ::close(fd);
    ++it->second.count;
    key_ = key;
    return LockStatus::ok;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::milliseconds(5);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) break;  // no locks on this file system: go on unlocked
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return LockStatus::busy;
    }
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(100)) pause *= 2;
  }
  locks[key] = Held{fd, 1};
  key_ = key;
  return LockStatus::ok;
}

void DirectoryLock::release() {
  if (key_.empty()) return;
  auto& locks = heldLocks();
  auto it = locks.find(key_);
  if (it != locks.end() && --it->second.count == 0) {
    ::close(it->second.fd);  // closing the last descriptor drops the lock
    locks.erase(it);
  }
  key_.clear();
}

}  // namespace quillon
