#include "platform/FileReplacement.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Paths.h"

namespace quillon {

const char* replaceStatusText(ReplaceStatus status) {
  switch (status) {
    case ReplaceStatus::ok: return "done";
    case ReplaceStatus::notRegularFile: return "not a regular file";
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

}  // namespace

FileReplacement::FileReplacement(const std::string& path) {
  target_ = replacementTarget(path);
  if (target_.empty()) {
    status_ = ReplaceStatus::notRegularFile;
    return;
  }
  struct stat st;
  mode_t mode = newFileMode();
  if (::stat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      status_ = ReplaceStatus::notRegularFile;
      return;
    }
    mode = st.st_mode & 07777;
  }
  PathParts parts = splitPath(target_);
  std::string pattern = parts.dir + "." + parts.name + parts.ext + ".XXXXXX";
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
  stream_ = std::make_unique<FileStream>(temp_, FileStream::ReadWrite, 65536);
  if (!stream_->isOpen()) {
    status_ = ReplaceStatus::cannotCreate;
    stream_.reset();
  }
}

FileReplacement::~FileReplacement() {
  stream_.reset();
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

ReplaceStatus FileReplacement::commit() {
  if (status_ != ReplaceStatus::ok) return status_;
  if (!stream_) return status_ = ReplaceStatus::cannotCreate;
  if (!stream_->sync()) return status_ = ReplaceStatus::writeFailed;
  if (stream_->close() != stOk) return status_ = ReplaceStatus::writeFailed;
  stream_.reset();
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return status_ = ReplaceStatus::cannotReplace;
  committed_ = true;
  return ReplaceStatus::ok;
}

ReplaceStatus replaceFileContent(const std::string& path, const std::string& content) {
  FileReplacement r(path);
  if (r.status() != ReplaceStatus::ok) return r.status();
  r.stream()->write(content.data(), content.size());
  return r.commit();
}

}  // namespace quillon
