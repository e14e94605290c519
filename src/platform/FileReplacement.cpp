#include "platform/FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Paths.h"

namespace quillon {

const char* replaceStatusText(ReplaceStatus status) {
  switch (status) {
    case ReplaceStatus::ok: return "done";
    case ReplaceStatus::notRegularFile: return "not a regular file";
    case ReplaceStatus::readOnly: return "the file is read-only";
    case ReplaceStatus::cannotCreate: return "cannot create a file in its directory";
    case ReplaceStatus::writeFailed: return "disk full or write error";
    case ReplaceStatus::cannotReplace: return "cannot replace the file";
  }
  return "";
}

std::string replacementTarget(const std::string& path) {
  std::string p = resolvePath(path);
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::string link(PATH_MAX, '\0');
    ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
    if (n < 0) return p;
    link.resize(static_cast<size_t>(n));
    if (!link.empty() && link[0] == '/') {
      p = link;
    } else {
      PathParts parts = splitPath(p);
      p = parts.dir + link;
    }
  }
  return std::string();
}

namespace {

mode_t newFileMode() {
  // Read the umask without changing it for good; the program is
  // single-threaded where it writes files.
  mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

// The target's state: ok with the mode the new file takes, or why it
// cannot be replaced.
ReplaceStatus targetStatus(const std::string& target, mode_t& mode) {
  if (target.empty()) return ReplaceStatus::notRegularFile;
  mode = newFileMode();
  struct stat st;
  if (::stat(target.c_str(), &st) != 0) return ReplaceStatus::ok;
  if (!S_ISREG(st.st_mode)) return ReplaceStatus::notRegularFile;
  mode = st.st_mode & 07777;
  // Checked on the bits, not through access() alone: a read-only file
  // stays read-only also for a program running with all rights.
  if ((mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) return ReplaceStatus::readOnly;
  return ReplaceStatus::ok;
}

}  // namespace

ReplaceStatus replaceableStatus(const std::string& path) {
  mode_t mode;
  return targetStatus(replacementTarget(path), mode);
}

FileReplacement::FileReplacement(const std::string& path, size_t bufferSize) {
  target_ = replacementTarget(path);
  mode_t mode;
  status_ = targetStatus(target_, mode);
  if (status_ != ReplaceStatus::ok) return;
  PathParts parts = splitPath(target_);
  std::string pattern = parts.dir + "." + parts.name + parts.ext + "." + std::to_string(::getpid()) + ".XXXXXX";
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    status_ = ReplaceStatus::cannotCreate;
    return;
  }
  temp_ = pattern;
  // The old file's bits from the start, so the content is never more
  // readable than the file it replaces.
  if (::fchmod(fd, mode) != 0) {
    // Best effort: a file system without permission bits still works.
  }
  ::close(fd);
  stream_ = std::make_unique<FileStream>(temp_, FileStream::ReadWrite, bufferSize);
  if (!stream_->isOpen()) {
    status_ = ReplaceStatus::cannotCreate;
    stream_.reset();
  }
}

FileReplacement::~FileReplacement() {
  stream_.reset();
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

ReplaceStatus FileReplacement::makeDurable() {
  if (status_ != ReplaceStatus::ok || durable_) return status_;
  if (!stream_) return status_ = ReplaceStatus::cannotCreate;
  if (!stream_->sync()) return status_ = ReplaceStatus::writeFailed;
  if (stream_->close() != stOk) return status_ = ReplaceStatus::writeFailed;
  stream_.reset();
  durable_ = true;
  return status_;
}

ReplaceStatus FileReplacement::commit() {
  if (makeDurable() != ReplaceStatus::ok) return status_;
  if (committed_) return status_;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return status_ = ReplaceStatus::cannotReplace;
  committed_ = true;
  return ReplaceStatus::ok;
}

void FileReplacement::startWriteback() {
  if (status_ == ReplaceStatus::ok && stream_) stream_->startWriteback();
}

ReplaceStatus replaceFileContent(const std::string& path, const std::string& content) {
  FileReplacement r(path);
  if (r.status() != ReplaceStatus::ok) return r.status();
  r.stream()->write(content.data(), content.size());
  return r.commit();
}

ReplaceStatus appendFileContent(const std::string& path, const std::string& text) {
  FileReplacement r(path);
  if (r.status() != ReplaceStatus::ok) return r.status();
  int fd = ::open(r.target().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return ReplaceStatus::notRegularFile;
    }
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ::close(fd);
        return ReplaceStatus::writeFailed;  // the old content cannot be carried over
      }
      if (n == 0) break;
      r.stream()->write(buf, static_cast<size_t>(n));
    }
    ::close(fd);
  } else if (errno != ENOENT) {
    return ReplaceStatus::notRegularFile;
  }
  r.stream()->write(text.data(), text.size());
  return r.commit();
}

namespace {

// Seconds since the epoch at which the system started, or 0.
long long bootTime() {
  std::FILE* f = std::fopen("/proc/stat", "r");
  if (!f) return 0;
  char line[256];
  long long boot = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "btime %lld", &boot) == 1) break;
  std::fclose(f);
  return boot;
}

// True while the program of that id runs and could have written a file
// last changed at `modified`: not ended, not a zombie (killed and not yet
// reaped), and not a later program that got the same id.
bool writerRuns(pid_t pid, time_t modified) {
  if (::kill(pid, 0) != 0 && errno != EPERM) return false;
  std::string path = "/proc/" + std::to_string(pid) + "/stat";
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return true;  // no way to tell: leave it
  char buf[1024];
  size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = '\0';
  // "pid (name) state ..." - the name may hold blanks and parentheses.
  const char* close = std::strrchr(buf, ')');
  if (!close || close[1] == '\0') return true;
  char state = close[2];
  if (state == 'Z' || state == 'X') return false;
  // Field 22, the start in clock ticks after boot, counted from the state (field 3).
  const char* p = close + 2;
  for (int field = 3; field < 22 && p; ++field) {
    p = std::strchr(p, ' ');
    if (p) ++p;
  }
  long long boot = bootTime();
  long ticks = ::sysconf(_SC_CLK_TCK);
  if (!p || boot == 0 || ticks <= 0) return true;
  long long started = boot + std::strtoll(p, nullptr, 10) / ticks;
  return started <= static_cast<long long>(modified) + 1;
}

}  // namespace

bool isTemporaryName(const std::string& name) {
  // "." NAME "." PID "." six characters of mkstemp.
  if (name.size() < 10 || name[0] != '.') return false;
  size_t suffix = name.size() - 7;
  if (name[suffix] != '.') return false;
  for (size_t i = suffix + 1; i < name.size(); ++i) {
    char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  size_t dot = name.rfind('.', suffix - 1);
  if (dot == std::string::npos || dot == 0 || dot + 1 == suffix) return false;
  for (size_t i = dot + 1; i < suffix; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

int removeStaleTemporaries(const std::string& dir) {
  std::string d = resolvePath(dir.empty() ? "." : dir);
  DIR* h = ::opendir(d.c_str());
  if (!h) return 0;
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(h)) {
    std::string n = e->d_name;
    if (!isTemporaryName(n)) continue;
    size_t suffix = n.size() - 7;
    size_t dot = n.rfind('.', suffix - 1);
    long pid = std::strtol(n.c_str() + dot + 1, nullptr, 10);
    if (pid <= 0 || pid == ::getpid()) continue;
    std::string full = joinPath(d, n);
    struct stat st;
    if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A program that still runs may be writing it.
    if (writerRuns(static_cast<pid_t>(pid), st.st_mtime)) continue;
    stale.push_back(full);
  }
  ::closedir(h);
  int removed = 0;
  for (const std::string& f : stale)
    if (::unlink(f.c_str()) == 0) ++removed;
  return removed;
}

}  // namespace quillon
